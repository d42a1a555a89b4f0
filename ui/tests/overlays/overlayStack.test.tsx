// @vitest-environment happy-dom
// The overlay stack: Escape's order over open overlays, and entries bound to components.
import { render } from "preact";
import { act } from "preact/test-utils";
import { describe, expect, it } from "vitest";
import { closeTopOverlay, openOverlay, useOverlay } from "../../src/overlays/overlayStack";
import { OVERLAY_RANK, type OverlayRank } from "../../src/overlays/overlayTypes";

/** Closes every open overlay and says in which order they closed. */
function closingOrder(): string[] {
  const closed: string[] = [];
  while (closeTopOverlay()) closed.push(lastClosed);
  return closed;
}
let lastClosed = "";

function open(name: string, rank: OverlayRank): () => void {
  return openOverlay(rank, () => (lastClosed = name));
}

describe("the overlay stack", () => {
  it.each([
    { opened: [["sheet", OVERLAY_RANK.sheet], ["menu", OVERLAY_RANK.menu]], order: ["menu", "sheet"] },
    { opened: [["menu", OVERLAY_RANK.menu], ["dialog", OVERLAY_RANK.dialog]], order: ["menu", "dialog"] },
    { opened: [["first dialog", OVERLAY_RANK.dialog], ["second dialog", OVERLAY_RANK.dialog], ["banner", OVERLAY_RANK.banner]], order: ["second dialog", "first dialog", "banner"] },
    { opened: [["picker", OVERLAY_RANK.picker], ["palette", OVERLAY_RANK.palette], ["tooltip", OVERLAY_RANK.tooltip]], order: ["tooltip", "picker", "palette"] },
  ] as { opened: [string, OverlayRank][]; order: string[] }[])("closes the highest rank first, the newest among equals: $order", ({ opened, order }) => {
    opened.forEach(([name, rank]) => open(name, rank));
    expect(closingOrder()).toEqual(order);
    expect(closeTopOverlay()).toBe(false);
  });

  it("forgets a released entry", () => {
    open("sheet", OVERLAY_RANK.sheet);
    const release = open("menu", OVERLAY_RANK.menu);
    release();
    release();
    expect(closingOrder()).toEqual(["sheet"]);
  });

  it("holds a component's entry while it is open and releases it when the component goes away", () => {
    const root = document.createElement("div");
    let closes = 0;
    function Panel({ open: isOpen }: { open: boolean }) {
      useOverlay(isOpen, OVERLAY_RANK.menu, () => (closes += 1));
      return null;
    }
    act(() => render(<Panel open={false} />, root));
    expect(closeTopOverlay()).toBe(false);
    act(() => render(<Panel open />, root));
    expect(closeTopOverlay()).toBe(true);
    expect(closes).toBe(1);

    act(() => render(<Panel open={false} />, root));
    act(() => render(<Panel open />, root));
    act(() => render(null, root));
    expect(closeTopOverlay()).toBe(false);
    expect(closes).toBe(1);
  });
});
