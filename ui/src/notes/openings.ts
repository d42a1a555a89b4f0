// Which entries were opened lately and how often: the `recent` preference (most recent first,
// 20 kept) feeds the sidebar's Recent list, the `usage` counts (each up to 50) rank the command
// palette's rows. Malformed stored values read as nothing stored.
import { getPref, setPref } from "../shell/preferences";

export const RECENT_KEPT = 20;
export const USAGE_MAX = 50;
/** A stored list longer than this is not a list this system wrote. */
const RECENT_READ_MAX = 100;

export function readRecent(value: unknown): string[] {
  if (!Array.isArray(value) || value.length > RECENT_READ_MAX || !value.every((id) => typeof id === "string")) return [];
  return value as string[];
}

export function readUsage(value: unknown): Record<string, number> {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return {};
  const counts = Object.values(value as Record<string, unknown>);
  return counts.every((count) => typeof count === "number" && Number.isFinite(count)) ? (value as Record<string, number>) : {};
}

/** The recent list after opening `id`: it moves to the front, 20 kept. */
export function openedRecent(recent: string[], id: string): string[] {
  return [id, ...recent.filter((each) => each !== id)].slice(0, RECENT_KEPT);
}

/** The counts after opening `id`: one more, at most 50. */
export function openedUsage(usage: Record<string, number>, id: string): Record<string, number> {
  return { ...usage, [id]: Math.min(USAGE_MAX, Math.max(0, usage[id] ?? 0) + 1) };
}

/** The stored recent list, read tolerantly. */
export function storedRecent(): string[] {
  return readRecent(getPref("recent"));
}

export function storedUsage(): Record<string, number> {
  return readUsage(getPref("usage"));
}

/** Records one opening of a record in both preferences. */
export function recordOpening(id: string): void {
  setPref("recent", openedRecent(storedRecent(), id));
  setPref("usage", openedUsage(storedUsage(), id));
}
