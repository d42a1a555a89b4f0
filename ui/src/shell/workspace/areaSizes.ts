// The resizable areas of the window: their defaults and limits, what a drag, a release or a key
// on a separator makes of their stored size, and how wide the entries sidebar and second pane are.

export type AreaKey = "sidebar" | "terminal" | "tree" | "todoLane" | "todosNav" | "sheet";

/** A stored size; `terminal` stores a fraction of the window width. */
export interface StoredArea {
  size: number;
  collapsed?: true;
}

interface Area {
  initial: number;
  min: number;
  /** Pixels, or a fraction of the window width when below 1. */
  max: number;
  snap: number | null;
  /** The side of the window the area sits on: its separator moves the other way to grow it. */
  side: "left" | "right";
  fraction?: true;
}

export const AREAS: Record<AreaKey, Area> = {
  sidebar: { initial: 232, min: 180, max: 360, snap: 140, side: "left" },
  terminal: { initial: 460, min: 320, max: 0.7, snap: null, side: "right", fraction: true },
  tree: { initial: 280, min: 200, max: 420, snap: 140, side: "left" },
  todoLane: { initial: 320, min: 260, max: 0.5, snap: 200, side: "right" },
  todosNav: { initial: 240, min: 200, max: 360, snap: 140, side: "left" },
  sheet: { initial: 480, min: 380, max: 720, snap: null, side: "right" },
};

export const KEY_STEP = 16;
export const WIDE_KEY_STEP = 64;

function maxOf(area: Area, windowWidth: number): number {
  return area.max < 1 ? area.max * windowWidth : area.max;
}

function clamp(area: Area, size: number, windowWidth: number): number {
  return Math.round(Math.min(Math.max(size, area.min), Math.max(area.min, maxOf(area, windowWidth))));
}

function toPixels(area: Area, stored: StoredArea, windowWidth: number): number {
  return area.fraction ? stored.size * windowWidth : stored.size;
}

function toStored(area: Area, size: number, windowWidth: number, collapsed = false): StoredArea {
  const value = area.fraction ? size / windowWidth : size;
  return collapsed ? { size: value, collapsed: true } : { size: value };
}

/** A stored entry as read from the preference: anything malformed reads as nothing stored. */
export function readStoredArea(value: unknown): StoredArea | undefined {
  if (typeof value !== "object" || value === null) return undefined;
  const { size, collapsed } = value as { size?: unknown; collapsed?: unknown };
  if (typeof size !== "number" || !Number.isFinite(size) || size <= 0) return undefined;
  return collapsed === true ? { size, collapsed: true } : { size };
}

/** The live drag value, else nothing when collapsed, else the stored size, else the default. */
export function areaSize(key: AreaKey, stored: StoredArea | undefined, windowWidth: number, live?: number): number | null {
  const area = AREAS[key];
  if (live !== undefined) return live;
  if (stored?.collapsed) return null;
  return stored ? toPixels(area, stored, windowWidth) : area.initial;
}

/** Releasing a drag at `size`: below the snap width the area collapses, else it is clamped and stored. */
export function releaseArea(key: AreaKey, stored: StoredArea | undefined, size: number, windowWidth: number): StoredArea {
  const area = AREAS[key];
  if (area.snap !== null && size < area.snap) {
    const kept = stored ? toPixels(area, stored, windowWidth) : area.initial;
    return toStored(area, kept, windowWidth, true);
  }
  return toStored(area, clamp(area, size, windowWidth), windowWidth);
}

export type SeparatorKey = "ArrowLeft" | "ArrowRight" | "Home" | "End" | "Enter";

/**
 * A key on a focused separator: arrows move it 16 px (64 px with Shift), Home and End go to the
 * minimum and maximum, Enter collapses or restores the area (or resets one without snap).
 */
export function keyArea(key: AreaKey, stored: StoredArea | undefined, pressed: SeparatorKey, shift: boolean, windowWidth: number): StoredArea | undefined {
  const area = AREAS[key];
  const current = stored ? toPixels(area, stored, windowWidth) : area.initial;
  switch (pressed) {
    case "Home":
      return toStored(area, area.min, windowWidth);
    case "End":
      return toStored(area, clamp(area, maxOf(area, windowWidth), windowWidth), windowWidth);
    case "Enter":
      if (area.snap === null) return undefined;
      return toStored(area, current, windowWidth, !stored?.collapsed);
    default: {
      const step = (shift ? WIDE_KEY_STEP : KEY_STEP) * (pressed === "ArrowRight" ? 1 : -1);
      const grow = area.side === "left" ? step : -step;
      return toStored(area, clamp(area, current + grow, windowWidth), windowWidth);
    }
  }
}

/** The entries sidebar's width for the wanted size. */
export function treeWidth(wanted: number | null, windowWidth: number): number {
  return Math.min(wanted ?? 200, Math.max(200, windowWidth - 480));
}

/** The second pane's width for the wanted size, beside an entries sidebar (0 when hidden). */
export function secondPaneWidth(wanted: number | null, windowWidth: number, sidebarWidth: number): number {
  return Math.min(wanted ?? 480, Math.max(300, windowWidth - sidebarWidth - 320));
}
