// The interface registry of one window: pages, record sections, sheets, actions, commands and the
// other views that the features register. Registrations of the base unit may be replaced once.

export const BASE_UNIT = "b1";

export interface RecordView {
  id: string;
  type: string;
  [field: string]: unknown;
}

export interface Section {
  key: string;
  order: number;
  label: string;
  load: () => Promise<unknown>;
  when?: (record: RecordView, state: unknown) => boolean;
}

export interface RecordAction {
  id: string;
  label: string;
  [member: string]: unknown;
}

export type ActionProvider = (record: RecordView, state: unknown) => RecordAction[];

export interface CommandContext {
  current: RecordView | null;
  today: string;
  go: (hash: string) => void;
  [member: string]: unknown;
}

export interface Command {
  id: string;
  label: string;
  group: "Go to" | "Commands";
  icon: string;
  kbd?: string;
  keywords?: string;
  when?: (context: CommandContext) => boolean;
  run: (context: CommandContext) => void;
}

export interface SidebarEntry {
  key: string;
  label: string;
  icon: string;
  href: string;
  order: number;
  kbd?: string;
  badge?: (state: unknown, today: string) => number;
}

interface Entry<T> {
  value: T;
  soft: boolean;
}

/** Extension points that hold one value per name. */
export type NamedPoint =
  | "page"
  | "sheet"
  | "block"
  | "command"
  | "settings"
  | "terminal"
  | "backend"
  | "inboxRow"
  | "folderView"
  | "importer"
  | "dropTarget"
  | "fileTarget"
  | "footer";

export class InterfaceRegistry {
  private unit = BASE_UNIT;
  private readonly named = new Map<string, Entry<unknown>>();
  private readonly sections = new Map<string, Array<Entry<Section>>>();
  private readonly providers = new Map<string, ActionProvider[]>();
  private readonly lazyProviders = new Map<string, Array<{ loader: () => Promise<ActionProvider>; loaded?: ActionProvider; loading?: Promise<void> }>>();
  private readonly sidebarEntries: SidebarEntry[] = [];
  private readonly derivations = new Map<string, (state: unknown, now: string) => unknown>();
  private readonly derived = new Map<string, { state: unknown; minute: string; value: unknown }>();

  setUnit(name: string): void {
    this.unit = name;
  }

  private twice(kind: string, key: string): Error {
    return new Error(`registry: ${kind} "${key}" registered twice (unit ${this.unit})`);
  }

  /** Registers under a kind and key with the rule for second registrations. */
  private claim<T>(existing: Entry<T> | undefined, kind: string, key: string): boolean {
    if (existing === undefined) return this.unit === BASE_UNIT;
    if (!existing.soft || this.unit === BASE_UNIT) throw this.twice(kind, key);
    return false;
  }

  add(point: NamedPoint, name: string, value: unknown): void {
    const key = `${point}:${name}`;
    const soft = this.claim(this.named.get(key), point, name);
    this.named.set(key, { value, soft });
  }

  get<T>(point: NamedPoint, name: string): T | undefined {
    return this.named.get(`${point}:${name}`)?.value as T | undefined;
  }

  all<T>(point: NamedPoint): T[] {
    const prefix = `${point}:`;
    return [...this.named.entries()].filter(([key]) => key.startsWith(prefix)).map(([, entry]) => entry.value as T);
  }

  page(name: string, loader: () => Promise<unknown>): void {
    this.add("page", name, loader);
  }

  sheet(name: string, loader: () => Promise<unknown>): void {
    this.add("sheet", name, loader);
  }

  block(name: string, view: unknown): void {
    this.add("block", name, view);
  }

  command(command: Command): void {
    this.add("command", command.id, command);
  }

  commands(): Command[] {
    return this.all<Command>("command");
  }

  section(type: string, section: Section): void {
    const list = this.sections.get(type) ?? [];
    const index = list.findIndex((entry) => entry.value.key === section.key);
    const soft = this.claim(index < 0 ? undefined : list[index], "section", section.key);
    const entry = { value: section, soft };
    const next = index < 0 ? [...list, entry] : list.map((old, at) => (at === index ? entry : old));
    this.sections.set(type, next.sort((a, b) => a.value.order - b.value.order));
  }

  sectionsFor(record: RecordView, state: unknown): Section[] {
    return (this.sections.get(record.type) ?? [])
      .map((entry) => entry.value)
      .filter((section) => section.when?.(record, state) ?? true);
  }

  actions(type: string, provider: ActionProvider): void {
    this.providers.set(type, [...(this.providers.get(type) ?? []), provider]);
  }

  actionsLazy(type: string, loader: () => Promise<ActionProvider>): void {
    this.lazyProviders.set(type, [...(this.lazyProviders.get(type) ?? []), { loader }]);
  }

  /** Loads the lazy providers of a type once. */
  async loadActions(type: string): Promise<void> {
    await Promise.all(
      (this.lazyProviders.get(type) ?? []).map((lazy) => {
        lazy.loading ??= lazy.loader().then((provider) => {
          lazy.loaded = provider;
        });
        return lazy.loading;
      }),
    );
  }

  actionsFor(record: RecordView, state: unknown): RecordAction[] {
    const loaded = (this.lazyProviders.get(record.type) ?? []).flatMap((lazy) => (lazy.loaded ? [lazy.loaded] : []));
    return [...(this.providers.get(record.type) ?? []), ...loaded].flatMap((provider) => {
      try {
        return provider(record, state);
      } catch {
        return [];
      }
    });
  }

  sidebar(entries: SidebarEntry[]): void {
    for (const entry of entries) {
      if (this.sidebarEntries.some((existing) => existing.key === entry.key)) throw this.twice("sidebar", entry.key);
      this.sidebarEntries.push(entry);
    }
    this.sidebarEntries.sort((a, b) => a.order - b.order);
  }

  sidebarItems(): readonly SidebarEntry[] {
    return this.sidebarEntries;
  }

  derive(key: string, fn: (state: unknown, now: string) => unknown): void {
    this.derivations.set(key, fn);
  }

  /** A derived value, computed once per state object and per minute. */
  value<T>(key: string, state: unknown, now: string): T {
    const fn = this.derivations.get(key);
    if (!fn) throw new Error(`registry: no derived value "${key}"`);
    const minute = now.slice(0, 16);
    const cached = this.derived.get(key);
    if (cached && cached.state === state && cached.minute === minute) return cached.value as T;
    const value = fn(state, now);
    this.derived.set(key, { state, minute, value });
    return value as T;
  }
}

/** The registry of this window, filled once when the interface starts. */
export const interfaceRegistry = new InterfaceRegistry();
