// The rail's arrangement: which tools sit in its top and bottom areas and in what order, as kept
// in the `notes.rail` preference. A stored order is read tolerantly, drawn with the tools that
// exist (the lock always last at the bottom), and changed one move at a time.

export const RAIL_TOOLS = ["new-tab", "search", "recent", "bookmarks", "files", "theme", "settings", "lock"] as const;
export type RailTool = (typeof RAIL_TOOLS)[number];
export type RailArea = "top" | "bottom";

export interface RailOrder {
  top: string[];
  bottom: string[];
}

export const DEFAULT_RAIL: RailOrder = Object.freeze({
  top: ["new-tab", "search", "recent", "bookmarks", "files"],
  bottom: ["theme", "settings", "lock"],
}) as RailOrder;

/** The tool that never moves: it stays at the end of the bottom area. */
const FIXED = "lock";

export const ALREADY_FIRST = "Already first.";
export const ALREADY_LAST = "Already last.";

function holdsEach(ids: string[], tools: readonly string[]): boolean {
  return ids.length === tools.length && new Set(ids).size === ids.length && tools.every((tool) => ids.includes(tool));
}

/**
 * The stored order when its two areas together hold every tool once, or every tool but `new-tab`
 * (which then goes just before `search`); otherwise the default order.
 */
export function readRailOrder(value: unknown): RailOrder {
  if (typeof value !== "object" || value === null) return DEFAULT_RAIL;
  const { top, bottom } = value as { top?: unknown; bottom?: unknown };
  if (!Array.isArray(top) || !Array.isArray(bottom)) return DEFAULT_RAIL;
  if (![...top, ...bottom].every((id) => typeof id === "string")) return DEFAULT_RAIL;
  const order: RailOrder = { top: [...top], bottom: [...bottom] };
  const all = [...order.top, ...order.bottom];
  if (holdsEach(all, RAIL_TOOLS)) return order;
  if (!holdsEach(all, RAIL_TOOLS.filter((tool) => tool !== "new-tab"))) return DEFAULT_RAIL;
  const area: RailArea = order.top.includes("search") ? "top" : "bottom";
  order[area].splice(order[area].indexOf("search"), 0, "new-tab");
  return order;
}

export function areaOf(order: RailOrder, tool: string): RailArea {
  return order.top.includes(tool) ? "top" : "bottom";
}

/** The order as drawn: only the tools that `provided` says exist, the lock last at the bottom. */
export function drawnRail(order: RailOrder, provided: (tool: string) => boolean): RailOrder {
  const shown = (ids: string[]) => ids.filter((id) => id !== FIXED && provided(id));
  return { top: shown(order.top), bottom: provided(FIXED) ? [...shown(order.bottom), FIXED] : shown(order.bottom) };
}

/** Whether a tool can be arranged at all. */
export function isMovable(tool: string): boolean {
  return tool !== FIXED;
}

/** Takes the tool out of both areas and puts it before `before` in `area`, or at its end (before the lock). */
export function placeTool(order: RailOrder, tool: string, area: RailArea, before: string | null): RailOrder {
  const next: RailOrder = { top: order.top.filter((id) => id !== tool), bottom: order.bottom.filter((id) => id !== tool) };
  const at = next[area].indexOf(before ?? FIXED);
  if (at < 0) next[area].push(tool);
  else next[area].splice(at, 0, tool);
  return next;
}

export type RailMove = "up" | "down" | "other-area";

/**
 * One move of a drawn tool: up or down past its drawn neighbour, or to the end of the other area.
 * Answers the new order, or why the move cannot happen.
 */
export function moveTool(order: RailOrder, provided: (tool: string) => boolean, tool: string, move: RailMove): RailOrder | { refused: string } {
  const area = areaOf(order, tool);
  const drawn = drawnRail(order, provided)[area].filter(isMovable);
  const at = drawn.indexOf(tool);
  switch (move) {
    case "up":
      return at <= 0 ? { refused: ALREADY_FIRST } : placeTool(order, tool, area, drawn[at - 1]);
    case "down":
      return at < 0 || at === drawn.length - 1 ? { refused: ALREADY_LAST } : placeTool(order, tool, area, drawn[at + 2] ?? null);
    case "other-area":
      return placeTool(order, tool, area === "top" ? "bottom" : "top", null);
  }
}
