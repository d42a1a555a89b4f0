// Dragging an attachment's card by its grip: past 6 pixels a drop line shows at the line under the
// pointer (within 20 pixels around the editor), the pane scrolls by 16 pixels while the pointer is
// within 40 pixels of its edge, and the release moves the attachment's line there. Escape, a
// cancelled pointer or leaving the window abort.
import type { EditorView } from "@codemirror/view";
import { paneRect, scrollPane } from "../editor/tools/scrollPane";

const START_PX = 6;
const AROUND_PX = 20;
const EDGE_PX = 40;
const SCROLL_PX = 16;

/** The start of the line under the point, when it lies within 20 pixels around the editor. */
function lineUnder(view: EditorView, x: number, y: number): number | null {
  const box = view.contentDOM.getBoundingClientRect();
  if (x < box.left - AROUND_PX || x > box.right + AROUND_PX || y < box.top - AROUND_PX || y > box.bottom + AROUND_PX) return null;
  const inside = { x: Math.min(box.right - 1, Math.max(box.left + 1, x)), y: Math.min(box.bottom - 1, Math.max(box.top + 1, y)) };
  return view.state.doc.lineAt(view.posAtCoords(inside, false)).from;
}

/** Follows the pointer from a press on the grip; `drop` gets the line start it was released on. */
export function startLineDrag(view: EditorView, press: PointerEvent, drop: (lineStart: number) => void): void {
  const grip = press.currentTarget as Element;
  const pane = scrollPane(view.dom);
  let moving = false;
  let target: number | null = null;
  const line = document.createElement("div");
  line.className = "note-drop-line";
  line.setAttribute("aria-hidden", "true");

  const show = (x: number, y: number) => {
    target = lineUnder(view, x, y);
    if (target === null) return line.remove();
    const at = view.coordsAtPos(target);
    const box = view.contentDOM.getBoundingClientRect();
    if (!at) return line.remove();
    line.style.top = `${at.top}px`;
    line.style.left = `${box.left}px`;
    line.style.width = `${box.width}px`;
    if (!line.isConnected) document.body.append(line);
    const edges = paneRect(pane);
    if (y < edges.top + EDGE_PX) pane.scrollTop -= SCROLL_PX;
    else if (y > edges.bottom - EDGE_PX) pane.scrollTop += SCROLL_PX;
  };

  const onMove = (event: PointerEvent) => {
    if (event.pointerId !== press.pointerId) return;
    if (!moving && Math.hypot(event.clientX - press.clientX, event.clientY - press.clientY) > START_PX) moving = true;
    if (moving) show(event.clientX, event.clientY);
  };
  const end = () => {
    line.remove();
    grip.removeEventListener("pointermove", onMove as EventListener);
    grip.removeEventListener("pointerup", onUp as EventListener);
    grip.removeEventListener("pointercancel", end);
    window.removeEventListener("keydown", onKey, true);
    window.removeEventListener("blur", end);
    document.documentElement.removeEventListener("mouseleave", end);
  };
  const onUp = (event: PointerEvent) => {
    if (event.pointerId !== press.pointerId) return;
    const chosen = moving ? target : null;
    end();
    if (chosen !== null) drop(chosen);
  };
  const onKey = (event: KeyboardEvent) => {
    if (event.key !== "Escape") return;
    event.preventDefault();
    event.stopPropagation();
    end();
  };

  grip.setPointerCapture(press.pointerId);
  grip.addEventListener("pointermove", onMove as EventListener);
  grip.addEventListener("pointerup", onUp as EventListener);
  grip.addEventListener("pointercancel", end);
  window.addEventListener("keydown", onKey, true);
  window.addEventListener("blur", end);
  document.documentElement.addEventListener("mouseleave", end);
}
