// Dragging a tab with the pointer: a primary-button press on a tab becomes a drag after 6 px; a
// floating caption follows the pointer and says where the tab would land (`dropAt`); releasing
// reorders, moves or splits it through the pane operations; Escape cancels.
import type { PaneController } from "./paneController";
import { moveTab, reorder, type PaneNumber } from "./panes";
import { DRAG_START_DISTANCE, dropAt, type Box, type Drop, type PaneBox } from "./tabDrop";

function boxOf(element: Element): Box {
  const { left, top, right, bottom } = element.getBoundingClientRect();
  return { left, top, right, bottom };
}

/** The panes on screen, measured once when the drag starts. */
function measurePanes(): PaneBox[] {
  return [...document.querySelectorAll<HTMLElement>("[data-pane]")].map((pane) => ({
    pane: Number(pane.dataset.pane),
    box: boxOf(pane),
    strip: boxOf(pane.querySelector(".tab-strip") ?? pane),
    tabs: [...pane.querySelectorAll<HTMLElement>("[data-tab]")].map((tab) => ({ id: tab.dataset.tab as string, box: boxOf(tab) })),
  }));
}

/** Runs the drop; the moved tab's pane is focused on its selected tab. */
function release(panes: PaneController, id: string, drop: Drop): void {
  if (drop.kind === "reorder") {
    void panes.run((now) => reorder(now, drop.pane as PaneNumber, drop.order, panes.label(id), id));
  } else if (drop.kind === "move") {
    void panes.run((now) => moveTab(now, id, { pane: drop.pane, before: drop.before }));
  } else if (drop.kind === "split") {
    void panes.run((now) => moveTab(now, id, { split: drop.pane, side: drop.side }));
  }
}

/** Follows a press on a tab, which becomes a drag once moved far enough; the click that ends a drag is swallowed. */
export function pressTab(event: PointerEvent, panes: PaneController, id: string, pane: number): void {
  if (event.button !== 0 || event.ctrlKey || event.metaKey || event.altKey || event.shiftKey) return;
  const startX = event.clientX;
  const startY = event.clientY;
  let caption: HTMLElement | null = null;
  let boxes: PaneBox[] = [];
  let drop: Drop = { kind: "none" };

  const stop = () => {
    window.removeEventListener("pointermove", move, true);
    window.removeEventListener("pointerup", up, true);
    window.removeEventListener("pointercancel", stop, true);
    window.removeEventListener("keydown", key, true);
    caption?.remove();
  };
  const move = (moved: PointerEvent) => {
    if (!caption) {
      if (Math.hypot(moved.clientX - startX, moved.clientY - startY) < DRAG_START_DISTANCE) return;
      boxes = measurePanes();
      caption = document.createElement("div");
      caption.className = "tab-drag";
      caption.setAttribute("role", "status");
      document.body.append(caption);
    }
    const found = dropAt(moved.clientX, moved.clientY, { id, pane }, boxes, window.innerWidth, window.innerHeight, false);
    drop = found.drop;
    caption.textContent = `${panes.label(id)} · ${found.caption}`;
    caption.style.setProperty("left", `${moved.clientX + 12}px`);
    caption.style.setProperty("top", `${moved.clientY + 12}px`);
  };
  const up = () => {
    const dragged = caption !== null;
    stop();
    if (!dragged) return;
    // The click that follows the release is not a choice of the tab.
    const swallow = (click: MouseEvent) => {
      click.preventDefault();
      click.stopPropagation();
    };
    window.addEventListener("click", swallow, { capture: true, once: true });
    window.setTimeout(() => window.removeEventListener("click", swallow, true));
    release(panes, id, drop);
  };
  const key = (pressed: KeyboardEvent) => {
    if (pressed.key !== "Escape") return;
    pressed.preventDefault();
    pressed.stopPropagation();
    stop();
  };
  window.addEventListener("pointermove", move, true);
  window.addEventListener("pointerup", up, true);
  window.addEventListener("pointercancel", stop, true);
  window.addEventListener("keydown", key, true);
}
