// Where a dragged tab lands: reorder in its strip, move into another pane, split at a pane's
// edge, detach outside the window; the refusals as captions.
import { describe, expect, it } from "vitest";
import { dropAt, type PaneBox } from "../../../src/shell/workspace/tabDrop";

/** Panes 400 px wide side by side, strips 32 px high, tabs 100 px wide from the pane's left. */
function layout(...tabs: string[][]): PaneBox[] {
  return tabs.map((ids, index) => {
    const left = index * 400;
    return {
      pane: index + 1,
      box: { left, top: 0, right: left + 400, bottom: 600 },
      strip: { left, top: 0, right: left + 400, bottom: 32 },
      tabs: ids.map((id, at) => ({ id, box: { left: left + at * 100, top: 0, right: left + at * 100 + 100, bottom: 32 } })),
    };
  });
}

describe("dropping a dragged tab", () => {
  it.each([
    { name: "before a tab of its own strip", x: 40, y: 10, panes: [["a", "b", "c"]], source: "c", drop: { kind: "reorder", pane: 1, order: ["c", "a", "b"] }, caption: "Release to reorder tabs" },
    { name: "at the end of its own strip, 12 px below it", x: 350, y: 40, panes: [["a", "b", "c"]], source: "a", drop: { kind: "reorder", pane: 1, order: ["b", "c", "a"] }, caption: "Release to reorder tabs" },
    { name: "over itself", x: 120, y: 10, panes: [["a", "b", "c"]], source: "b", drop: { kind: "reorder", pane: 1, order: ["a", "b", "c"] }, caption: "Release to reorder tabs" },
    { name: "before a tab of another strip", x: 420, y: 10, panes: [["a", "b"], ["c"]], source: "b", drop: { kind: "move", pane: 2, before: "c" }, caption: "Release to move tab to this pane" },
    { name: "in the middle of another pane", x: 600, y: 300, panes: [["a", "b"], ["c"]], source: "b", drop: { kind: "move", pane: 2 }, caption: "Release to move tab to this pane" },
    { name: "at its own pane's trailing edge", x: 390, y: 300, panes: [["a", "b"]], source: "b", drop: { kind: "split", pane: 1, side: "after" }, caption: "Release for a new pane on the right" },
    { name: "at another pane's leading edge", x: 410, y: 300, panes: [["a", "b"], ["c"]], source: "b", drop: { kind: "split", pane: 2, side: "before" }, caption: "Release for a new pane on the left" },
    { name: "as the sole tab at its own edge", x: 390, y: 300, panes: [["a"], ["c"]], source: "a", drop: { kind: "none" }, caption: "Open another tab to split this pane" },
    { name: "at an edge with three panes", x: 10, y: 300, panes: [["a"], ["b", "x"], ["c"]], source: "x", drop: { kind: "none" }, caption: "Up to three panes · Drop in another pane to join" },
    { name: "as a sole tab at another pane's edge with three panes", x: 10, y: 300, panes: [["a"], ["b"], ["c"]], source: "c", drop: { kind: "split", pane: 1, side: "before" }, caption: "Release for a new pane above" },
    { name: "in the middle of its own pane", x: 200, y: 300, panes: [["a", "b"]], source: "a", drop: { kind: "none" }, caption: "Drag to a pane edge to split · Another pane to join" },
  ])("$name", ({ x, y, panes, source, drop, caption }) => {
    const boxes = layout(...panes);
    const from = boxes.find((pane) => pane.tabs.some((tab) => tab.id === source))!.pane;
    const width = panes.length === 3 ? 900 : 1200;
    expect(dropAt(x, y, { id: source, pane: from }, boxes, width, 600, false)).toEqual({ drop, caption });
  });

  it.each([
    { canDetach: true, x: -5, drop: { kind: "detach" }, caption: "Release to open in a new window" },
    { canDetach: false, x: -5, drop: { kind: "none" }, caption: "Drag to a pane edge to split · Another pane to join" },
    { canDetach: true, x: 1000, drop: { kind: "none" }, caption: "Drop on a pane · Move outside for a new window" },
  ])("outside the panes (detaching $canDetach, x $x)", ({ canDetach, x, drop, caption }) => {
    expect(dropAt(x, 300, { id: "a", pane: 1 }, layout(["a", "b"]), 1200, 600, canDetach)).toEqual({ drop, caption });
  });
});
