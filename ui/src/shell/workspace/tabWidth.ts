// How wide the tabs of a strip are, and how much of a tab shows at that width.

export const FULL_TAB_WIDTH = 148;
const TAB_GAP = 4;

/** The width of each of `count` tabs in `room` pixels. */
export function tabWidth(count: number, room: number): number {
  if (count === 0) return FULL_TAB_WIDTH;
  const floor = Math.min(40, Math.max(28, room));
  return Math.max(floor, Math.min(FULL_TAB_WIDTH, (room - TAB_GAP * (count - 1)) / count));
}

/** A tab below 100 px is compact; below 64 px it shows only its icon. */
export function tabLook(width: number): "full" | "compact" | "icon" {
  if (width < 64) return "icon";
  return width < 100 ? "compact" : "full";
}
