// The record that an object route names (a person or organisation, place, project or invoice).
// The rule lives in the core; this asks it about the live store.
import { unwrap, type Core } from "../core/core";
import type { RouteKind } from "./routes";

export interface ObjectRecord {
  id: string;
  type: string;
  title?: string;
  [field: string]: unknown;
}

export function objectRecord(core: Pick<Core, "call">, route: RouteKind): ObjectRecord | null {
  if (route.kind !== "object") return null;
  const params: Record<string, string> = {};
  for (const [name, value] of Object.entries(route.params)) {
    if (typeof value === "string") params[name] = value;
  }
  return unwrap(core.call("objectRecord", { base: route.base, params })) as ObjectRecord | null;
}
