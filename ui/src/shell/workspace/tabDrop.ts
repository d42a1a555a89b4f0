// Where a dragged tab would land under the pointer, and the caption that says so. The zones: a
// pane's tab strip and 12 px below it (reorder in its own pane, move into another, before the tab
// under the pointer); the outer 22 % of a pane (at most 88 px) at its leading or trailing edge
// (a new pane before or after it); the rest of another pane (move into it).

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface PaneBox {
  pane: number;
  box: Box;
  strip: Box;
  /** The pane's tabs in order, with their boxes. */
  tabs: { id: string; box: Box }[];
}

export interface DragSource {
  id: string;
  pane: number;
}

export type Drop =
  | { kind: "reorder"; pane: number; order: string[] }
  | { kind: "move"; pane: number; before?: string }
  | { kind: "split"; pane: number; side: "before" | "after" }
  | { kind: "detach" }
  | { kind: "none" };

export const DRAG_START_DISTANCE = 6;
const BELOW_STRIP = 12;
const EDGE_SHARE = 0.22;
const EDGE_MAX = 88;
const NARROW_WINDOW = 900;

export const CAPTIONS = {
  reorder: "Release to reorder tabs",
  move: "Release to move tab to this pane",
  split: "Release for a new pane ",
  soleTab: "Open another tab to split this pane",
  full: "Up to three panes · Drop in another pane to join",
  ownPane: "Drag to a pane edge to split · Another pane to join",
  nowhere: "Drop on a pane · Move outside for a new window",
  detach: "Release to open in a new window",
} as const;

function inside(box: Box, x: number, y: number): boolean {
  return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

/** The tab the pointer is before: the first whose middle is right of it. */
function tabBefore(pane: PaneBox, x: number): string | undefined {
  return pane.tabs.find((tab) => (tab.box.left + tab.box.right) / 2 > x)?.id;
}

function sideWords(side: "before" | "after", windowWidth: number): string {
  if (windowWidth <= NARROW_WINDOW) return side === "before" ? "above" : "below";
  return side === "before" ? "on the left" : "on the right";
}

/**
 * The drop under the point and its caption. `canDetach` says whether a release outside the window
 * opens a note window.
 */
export function dropAt(x: number, y: number, source: DragSource, panes: PaneBox[], windowWidth: number, windowHeight: number, canDetach: boolean): { drop: Drop; caption: string } {
  if (x < 0 || y < 0 || x >= windowWidth || y >= windowHeight) {
    return canDetach ? { drop: { kind: "detach" }, caption: CAPTIONS.detach } : { drop: { kind: "none" }, caption: CAPTIONS.ownPane };
  }
  const home = panes.find((pane) => pane.pane === source.pane);
  for (const pane of panes) {
    const stripZone = { ...pane.strip, bottom: pane.strip.bottom + BELOW_STRIP };
    if (!inside(stripZone, x, y)) continue;
    const before = tabBefore(pane, x);
    if (pane.pane !== source.pane) return { drop: { kind: "move", pane: pane.pane, before }, caption: CAPTIONS.move };
    const order = pane.tabs.map((tab) => tab.id).filter((id) => id !== source.id);
    const at =
      before === undefined ? order.length
      : before === source.id ? pane.tabs.findIndex((tab) => tab.id === source.id)
      : order.indexOf(before);
    order.splice(at, 0, source.id);
    return { drop: { kind: "reorder", pane: pane.pane, order }, caption: CAPTIONS.reorder };
  }
  for (const pane of panes) {
    if (!inside(pane.box, x, y)) continue;
    const edge = Math.min(EDGE_MAX, (pane.box.right - pane.box.left) * EDGE_SHARE);
    const side = x < pane.box.left + edge ? "before" : x >= pane.box.right - edge ? "after" : null;
    if (side) {
      const soleTab = (home?.tabs.length ?? 0) <= 1;
      if (soleTab && pane.pane === source.pane) return { drop: { kind: "none" }, caption: CAPTIONS.soleTab };
      if (panes.length - (soleTab ? 1 : 0) + 1 > 3) return { drop: { kind: "none" }, caption: CAPTIONS.full };
      return { drop: { kind: "split", pane: pane.pane, side }, caption: `${CAPTIONS.split}${sideWords(side, windowWidth)}` };
    }
    if (pane.pane !== source.pane) return { drop: { kind: "move", pane: pane.pane }, caption: CAPTIONS.move };
    return { drop: { kind: "none" }, caption: CAPTIONS.ownPane };
  }
  return { drop: { kind: "none" }, caption: canDetach ? CAPTIONS.nowhere : CAPTIONS.ownPane };
}
