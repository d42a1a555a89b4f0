// Feature definitions: which record types each feature of the build brings and how they are
// routed and ranked. Defined once at start-up, then sealed; lookups before sealing are errors.

export interface RecordLike {
  id: string;
  type: string;
  slug?: string;
  title?: string;
  [field: string]: unknown;
}

export interface TypeView {
  type: string;
  nav: string;
  searchRank: number;
  route: (record: RecordLike) => string;
  title?: (record: RecordLike) => string;
}

export interface StatPart {
  key: string;
  order: number;
  [member: string]: unknown;
}

export interface TimelineItem {
  id: string;
  [member: string]: unknown;
}

export interface FeatureDefinition {
  id: string;
  depends?: string[];
  vault?: string;
  types?: TypeView[];
  timeline?: (from: string, to: string) => TimelineItem[];
  statParts?: Record<string, StatPart[]>;
}

let sealed = false;
const features = new Map<string, FeatureDefinition>();
const typeViews = new Map<string, TypeView>();

export function defineFeature(definition: FeatureDefinition): void {
  if (sealed) throw new Error(`registry: sealed, "${definition.id}" comes too late`);
  if (features.has(definition.id)) throw new Error(`registry: feature "${definition.id}" defined twice`);
  for (const view of definition.types ?? []) {
    if (typeViews.has(view.type)) throw new Error(`registry: type "${view.type}" registered twice (${definition.id})`);
  }
  features.set(definition.id, definition);
  for (const view of definition.types ?? []) typeViews.set(view.type, view);
}

export function sealRegistry(): void {
  sealed = true;
}

function requireSealed(): void {
  if (!sealed) throw new Error("registry: lookup before sealRegistry()");
}

export function typeView(type: string): TypeView | undefined {
  requireSealed();
  return typeViews.get(type);
}

export function timelines(): Array<(from: string, to: string) => TimelineItem[]> {
  requireSealed();
  return [...features.values()].flatMap((feature) => (feature.timeline ? [feature.timeline] : []));
}

export function statParts(key: string): StatPart[] {
  requireSealed();
  return [...features.values()]
    .flatMap((feature) => feature.statParts?.[key] ?? [])
    .sort((a, b) => a.order - b.order)
    .slice(0, 4);
}

/** The location of a record's page; `#/inbox` for a missing record or an unrouted type. */
export function recordRoute(record: RecordLike | undefined): string {
  if (!record) return "#/inbox";
  return typeView(record.type)?.route(record) ?? "#/inbox";
}

export function recordTitle(record: RecordLike | undefined): string {
  if (!record) return "Deleted";
  if (record.title) return record.title;
  return typeView(record.type)?.title?.(record) ?? record.slug ?? "";
}

/** Empties the definitions; for tests that define their own. */
export function resetFeatureRegistry(): void {
  sealed = false;
  features.clear();
  typeViews.clear();
}
