// Where a floating panel (a menu, a picker, a popover) opens: below its anchor when it fits, else
// above it, else on the side with more room; inside the window with an 8 px margin. A placed
// panel follows its anchor as the page scrolls and resizes.
import type { RefObject } from "preact";
import { useLayoutEffect } from "preact/hooks";
import type { Anchor, Point } from "./overlayTypes";

export interface Size {
  width: number;
  height: number;
}

/** The part of an anchor's rectangle (a `DOMRect`) that placement reads. */
export interface AnchorRect {
  left: number;
  top: number;
  bottom: number;
}

export interface Placement {
  x: number;
  y: number;
  maxHeight: number;
}

const MARGIN = 8;
const GAP = 4;

function clamp(value: number, low: number, high: number): number {
  return Math.max(low, Math.min(value, high));
}

export function placeFloating(anchor: AnchorRect | Point, panel: Size, window: Size): Placement {
  const x = clamp("left" in anchor ? anchor.left : anchor.x, MARGIN, window.width - panel.width - MARGIN);
  if (!("top" in anchor)) {
    return { x, y: clamp(anchor.y, MARGIN, window.height - panel.height - MARGIN), maxHeight: window.height - 2 * MARGIN };
  }
  const top = clamp(anchor.top, MARGIN, window.height - MARGIN);
  const bottom = clamp(anchor.bottom, MARGIN, window.height - MARGIN);
  const below = Math.max(0, window.height - MARGIN - bottom - GAP);
  const above = Math.max(0, top - GAP - MARGIN);
  if (panel.height <= below) return { x, y: bottom + GAP, maxHeight: below };
  if (panel.height <= above) return { x, y: top - GAP - panel.height, maxHeight: above };
  if (above > below) return { x, y: MARGIN, maxHeight: above };
  return { x, y: Math.min(bottom + GAP, window.height - MARGIN), maxHeight: below };
}

/** The panel's natural size: its content's full height, not the height its maximum allows. */
function naturalSize(panel: HTMLElement): Size {
  const borders = panel.offsetHeight - panel.clientHeight;
  return { width: panel.offsetWidth, height: panel.scrollHeight + borders };
}

function anchorAt(anchor: Anchor): AnchorRect | Point {
  return "point" in anchor ? anchor.point : anchor.element.getBoundingClientRect();
}

/** Places the panel now (through its style properties; the content policy allows no style markup). */
export function placePanel(panel: HTMLElement, anchor: Anchor): void {
  const placed = placeFloating(anchorAt(anchor), naturalSize(panel), { width: window.innerWidth, height: window.innerHeight });
  panel.style.left = `${placed.x}px`;
  panel.style.top = `${placed.y}px`;
  panel.style.maxHeight = `${placed.maxHeight}px`;
}

/**
 * Keeps a panel placed next to its anchor: now, and again on the next animation frame after the
 * panel or the window changes size or anything scrolls. Nothing while `anchor` is null.
 */
export function useFloatingPlacement(panelRef: RefObject<HTMLElement | null>, anchor: Anchor | null): void {
  useLayoutEffect(() => {
    const panel = panelRef.current;
    if (!panel || !anchor) return;
    placePanel(panel, anchor);
    let frame = 0;
    const later = () => {
      if (frame === 0) {
        frame = requestAnimationFrame(() => {
          frame = 0;
          placePanel(panel, anchor);
        });
      }
    };
    const resizes = new ResizeObserver(later);
    resizes.observe(panel);
    window.addEventListener("resize", later);
    document.addEventListener("scroll", later, true);
    return () => {
      cancelAnimationFrame(frame);
      resizes.disconnect();
      window.removeEventListener("resize", later);
      document.removeEventListener("scroll", later, true);
    };
  }, [panelRef, anchor]);
}
