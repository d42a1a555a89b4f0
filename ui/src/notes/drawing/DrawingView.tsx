// One drawing in a note: its tools ("Drawing tools"), the canvas drawn on with a mouse, pen or
// finger, and its status line. The strokes live in the drawing store; this view turns pointer
// events into points (drawing geometry) and paints them, only the new piece while a stroke runs.
import { useEffect, useRef, useState } from "preact/hooks";
import type { EditorView } from "@codemirror/view";
import { ask } from "../../core/coreQuery";
import { showToast } from "../../core/toasts";
import { openMenu } from "../../overlays/menuHost";
import { moveAttachmentLine, removeAttachmentLines } from "../files/attachmentText";
import {
  deleteDrawing,
  type Drawing,
  downloadPng,
  drawingTool,
  INKS,
  openView,
  PEN_SIZES,
  penSeen,
  pointCount,
  redoStroke,
  saveDrawing,
  setStrokes,
  undoStroke,
} from "./drawingStore";
import { CANVAS_HEIGHT, CANVAS_WIDTH, canvasPosition, eraseAlong, eventSamples, nextPoint, type Stroke, type TrackedPoint } from "./geometry";
import { paintAll, paintStroke, type Palette } from "./strokePaint";

const ERASER_BUTTON = 5;
const ERASER_BUTTONS_BIT = 32;

interface Room {
  full: boolean;
  message?: string;
  points: number;
}

/** What the pointer is doing on the canvas right now. */
type Gesture =
  | { kind: "draw"; pointer: number; stroke: Stroke; last: TrackedPoint | null; room: number; palette: Palette }
  | { kind: "erase"; pointer: number; strokes: Stroke[]; at: { x: number; y: number } };

function isEraserPress(event: PointerEvent): boolean {
  return drawingTool.value.tool === "eraser" || event.button === ERASER_BUTTON || (event.buttons & ERASER_BUTTONS_BIT) !== 0;
}

/** Whether a press may draw: a primary pointer that is a left mouse button, a pen, or a finger on an active drawing in a window without a pen. */
function mayDraw(event: PointerEvent, active: boolean): boolean {
  if (!event.isPrimary) return false;
  if (event.pointerType === "mouse") return event.button === 0 || event.button === ERASER_BUTTON;
  if (event.pointerType === "pen") return true;
  return active && !penSeen.value;
}

export function DrawingView({ drawing, editor }: { drawing: Drawing; editor: EditorView }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const gesture = useRef<Gesture | null>(null);
  const [active, setActive] = useState(false);
  const [full, setFull] = useState("");
  const tool = drawingTool.value;
  void drawing.shown.value;

  const context = () => canvas.current?.getContext("2d") ?? null;
  const palette = (): Palette => ({ defaultInk: getComputedStyle(canvas.current!).color, background: "" });

  /** Sizes the canvas for its box and the device pixel ratio, and paints these strokes. */
  const paint = (strokes: readonly Stroke[]) => {
    const element = canvas.current;
    const drawn = context();
    if (!element || !drawn) return;
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(element.clientWidth * ratio));
    const height = Math.round((width * CANVAS_HEIGHT) / CANVAS_WIDTH);
    if (element.width !== width || element.height !== height) {
      element.width = width;
      element.height = height;
    }
    drawn.setTransform(width / CANVAS_WIDTH, 0, 0, height / CANVAS_HEIGHT, 0, 0);
    paintAll(drawn, strokes, palette());
  };

  useEffect(() => openView(drawing), [drawing]);

  useEffect(() => {
    if (!gesture.current) paint(drawing.strokes);
  }, [drawing, drawing.shown.value]);

  useEffect(() => {
    const element = canvas.current!;
    const resized = new ResizeObserver(() => paint(gesture.current?.kind === "erase" ? gesture.current.strokes : drawing.strokes));
    resized.observe(element);
    const theme = window.matchMedia("(prefers-color-scheme: dark)");
    const repaint = () => paint(drawing.strokes);
    theme.addEventListener("change", repaint);
    return () => {
      resized.disconnect();
      theme.removeEventListener("change", repaint);
    };
  }, [drawing]);

  const position = (event: PointerEvent) => canvasPosition(event.clientX, event.clientY, canvas.current!.getBoundingClientRect());

  const addSamples = (event: PointerEvent) => {
    const now = gesture.current;
    if (!now || now.kind !== "draw") return;
    const drawn = context();
    for (const sample of eventSamples(event)) {
      if (now.stroke.points.length >= now.room) break;
      const at = position(sample);
      const point = nextPoint(now.last, { ...at, pressure: sample.pressure, pen: sample.pointerType === "pen", time: sample.timeStamp });
      if (!point) continue;
      now.last = point;
      now.stroke.points.push({ x: point.x, y: point.y, p: point.p });
      if (drawn) paintStroke(drawn, now.stroke, now.palette, now.stroke.points.length - 1);
    }
  };

  const eraseTo = (event: PointerEvent) => {
    const now = gesture.current;
    if (!now || now.kind !== "erase") return;
    for (const sample of eventSamples(event)) {
      const at = position(sample);
      const left = eraseAlong(now.strokes, now.at, at);
      now.at = at;
      if (left.length !== now.strokes.length) {
        now.strokes = left;
        paint(left);
      }
    }
  };

  const onPointerDown = (event: PointerEvent) => {
    if (gesture.current || !mayDraw(event, active)) return;
    event.preventDefault();
    canvas.current!.focus();
    setActive(true);
    if (event.pointerType === "pen") penSeen.value = true;
    canvas.current!.setPointerCapture(event.pointerId);
    if (isEraserPress(event)) {
      gesture.current = { kind: "erase", pointer: event.pointerId, strokes: drawing.strokes, at: position(event) };
      eraseTo(event);
      return;
    }
    const room = ask<Room>("notebook.drawingRoom", { strokes: drawing.strokes.length, points: pointCount(drawing.strokes) });
    if (room.full) {
      setFull(room.message ?? "");
      return;
    }
    setFull("");
    const stroke = { color: tool.color, width: tool.width, points: [] };
    gesture.current = { kind: "draw", pointer: event.pointerId, stroke, last: null, room: room.points, palette: palette() };
    addSamples(event);
  };

  const onPointerMove = (event: PointerEvent) => {
    if (gesture.current?.pointer !== event.pointerId) return;
    if (gesture.current.kind === "draw") addSamples(event);
    else eraseTo(event);
  };

  const finish = (event: PointerEvent, keep: boolean) => {
    const now = gesture.current;
    if (!now || now.pointer !== event.pointerId) return;
    gesture.current = null;
    if (keep && now.kind === "draw" && now.stroke.points.length > 0) setStrokes(drawing, [...drawing.strokes, now.stroke]);
    else if (keep && now.kind === "erase" && now.strokes !== drawing.strokes) setStrokes(drawing, now.strokes);
    else paint(drawing.strokes);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    const mod = event.ctrlKey || event.metaKey;
    const key = event.key.toLowerCase();
    if (mod && key === "z" && !event.shiftKey) undoStroke(drawing);
    else if (mod && (key === "y" || (key === "z" && event.shiftKey))) redoStroke(drawing);
    else if (event.key === "Escape") {
      setActive(false);
      editor.focus();
    } else return;
    event.preventDefault();
    event.stopPropagation();
  };

  const sizeAt = Math.max(0, PEN_SIZES.findIndex((size) => size.width === tool.width));
  const nextSize = () => {
    const size = PEN_SIZES[(sizeAt + 1) % PEN_SIZES.length];
    drawingTool.value = { ...tool, tool: "pen", width: size.width };
  };

  const actions = (anchor: Element) =>
    openMenu(
      [
        { label: "Download PNG", run: () => void downloadPng(drawing) },
        { label: "Move up", run: () => moveAttachmentLine(editor, drawing.id, -1) },
        { label: "Move down", run: () => moveAttachmentLine(editor, drawing.id, 1) },
        {
          label: "Delete drawing",
          danger: true,
          run: () => {
            // Forgotten first, so that its view closing with the line does not save it again.
            const deleted = deleteDrawing(drawing);
            removeAttachmentLines(editor, drawing.id);
            void deleted.then((done) => {
              if (!done) showToast("Could not delete the drawing", { tone: "error" });
            });
          },
        },
      ],
      { label: "Drawing actions", anchor: { element: anchor } },
    );

  return (
    <div class={active ? "note-drawing note-drawing-active" : "note-drawing"} onFocusOut={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setActive(false);
      }}
    >
      <div role="toolbar" aria-label="Drawing tools" class="note-drawing-tools">
        <button type="button" aria-pressed={tool.tool === "pen"} onClick={() => (drawingTool.value = { ...tool, tool: "pen" })}>
          Pen
        </button>
        <button type="button" aria-pressed={tool.tool === "eraser"} onClick={() => (drawingTool.value = { ...tool, tool: "eraser" })}>
          Eraser
        </button>
        <button type="button" onClick={nextSize}>
          Pen size: {PEN_SIZES[sizeAt].label}
        </button>
        {INKS.map((ink) => (
          <button
            key={ink.color}
            type="button"
            class={`note-ink note-ink-${ink.color.slice(1)}`}
            aria-label={ink.label}
            title={ink.label}
            aria-pressed={tool.tool === "pen" && tool.color === ink.color}
            onClick={() => (drawingTool.value = { ...tool, tool: "pen", color: ink.color })}
          />
        ))}
        <button type="button" disabled={drawing.past.length === 0} onClick={() => undoStroke(drawing)}>
          Undo stroke
        </button>
        <button type="button" disabled={drawing.future.length === 0} onClick={() => redoStroke(drawing)}>
          Redo stroke
        </button>
        <button type="button" aria-haspopup="menu" onClick={(event) => actions(event.currentTarget)}>
          Drawing actions
        </button>
      </div>
      <canvas
        ref={canvas}
        class="note-drawing-canvas"
        tabIndex={0}
        role="img"
        aria-label={drawing.name}
        data-drawing={drawing.id}
        data-drawing-active={active ? "" : undefined}
        onFocus={() => setActive(true)}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={(event) => finish(event, true)}
        onPointerCancel={(event) => finish(event, false)}
        onKeyDown={onKeyDown}
      />
      {(full || drawing.error) && (
        <p class="note-drawing-status" role="status">
          {full ||
            (
              <>
                Not saved.{" "}
                <button type="button" class="link-button" onClick={() => void saveDrawing(drawing)}>
                  Try again
                </button>{" "}
                {drawing.error}
              </>
            )}
        </p>
      )}
    </div>
  );
}
