// Floating placement: below the anchor when the panel fits, else above, else on the side with
// more room; inside the window with a margin of 8 px.
import { describe, expect, it } from "vitest";
import { placeFloating, type AnchorRect } from "../../src/overlays/placement";
import type { Point } from "../../src/overlays/overlayTypes";

const WINDOW = { width: 1000, height: 800 };
const rect = (left: number, top: number, bottom: number): AnchorRect => ({ left, top, bottom });

describe("floating placement", () => {
  it.each([
    { name: "below an anchor when it fits there", anchor: rect(100, 100, 130), panel: { width: 200, height: 300 }, placed: { x: 100, y: 134, maxHeight: 658 } },
    { name: "above an anchor 100 px above the bottom edge", anchor: rect(100, 680, 700), panel: { width: 200, height: 300 }, placed: { x: 100, y: 376, maxHeight: 668 } },
    { name: "at the top with the room above when that is larger", anchor: rect(100, 500, 520), panel: { width: 200, height: 600 }, placed: { x: 100, y: 8, maxHeight: 488 } },
    { name: "below with the room below when that is larger", anchor: rect(100, 250, 270), panel: { width: 200, height: 600 }, placed: { x: 100, y: 274, maxHeight: 518 } },
    { name: "kept off the right edge", anchor: rect(900, 100, 130), panel: { width: 200, height: 100 }, placed: { x: 792, y: 134, maxHeight: 658 } },
    { name: "kept off the left edge", anchor: rect(-40, 100, 130), panel: { width: 200, height: 100 }, placed: { x: 8, y: 134, maxHeight: 658 } },
    { name: "from an anchor scrolled past the bottom edge", anchor: rect(100, 900, 930), panel: { width: 200, height: 100 }, placed: { x: 100, y: 688, maxHeight: 780 } },
    { name: "at a point", anchor: { x: 300, y: 200 }, panel: { width: 200, height: 100 }, placed: { x: 300, y: 200, maxHeight: 784 } },
    { name: "at a point near the corner", anchor: { x: 950, y: 780 }, panel: { width: 200, height: 100 }, placed: { x: 792, y: 692, maxHeight: 784 } },
  ] as { name: string; anchor: AnchorRect | Point; panel: { width: number; height: number }; placed: object }[])("opens $name", ({ anchor, panel, placed }) => {
    expect(placeFloating(anchor, panel, WINDOW)).toEqual(placed);
  });

  it("reads an element's rectangle", () => {
    const anchor = { left: 10, top: 20, bottom: 40, right: 60, width: 50, height: 20, x: 10, y: 20 } as DOMRect;
    expect(placeFloating(anchor, { width: 100, height: 50 }, WINDOW)).toEqual({ x: 10, y: 44, maxHeight: 748 });
  });
});
