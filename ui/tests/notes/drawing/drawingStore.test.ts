// @vitest-environment happy-dom
// Undo and redo of a drawing's strokes, and its place in the unsaved work.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { forget, isUnsaved, newDrawing, redoStroke, setStrokes, undoStroke, type Drawing } from "../../../src/notes/drawing/drawingStore";
import type { Stroke } from "../../../src/notes/drawing/geometry";
import { detachedWork } from "../../../src/notes/unsavedWork";

const stroke = (x: number): Stroke => ({ color: "#202020", width: 5, points: [{ x, y: 10, p: 0.5 }] });

/** Draws strokes one by one, each a new stroke list as a release makes it. */
function draw(drawing: Drawing, count: number): void {
  for (let index = 0; index < count; index++) setStrokes(drawing, [...drawing.strokes, stroke(index)]);
}

const xs = (drawing: Drawing) => drawing.strokes.map((each) => each.points[0].x);

describe("a drawing's strokes", () => {
  let drawing: Drawing;
  // The autosave timer never runs here: these are the strokes before any save.
  beforeEach(() => {
    vi.useFakeTimers();
    drawing = newDrawing("note:a");
  });
  afterEach(() => {
    forget(drawing);
    vi.useRealTimers();
  });

  it("undoes and redoes stroke lists, and a new stroke clears what redo had", () => {
    draw(drawing, 3);
    undoStroke(drawing);
    undoStroke(drawing);
    expect(xs(drawing)).toEqual([0]);
    redoStroke(drawing);
    expect(xs(drawing)).toEqual([0, 1]);
    setStrokes(drawing, [...drawing.strokes, stroke(9)]);
    redoStroke(drawing);
    expect(xs(drawing)).toEqual([0, 1, 9]);
    expect(drawing.future).toEqual([]);
  });

  it("keeps 100 earlier lists for undo", () => {
    draw(drawing, 120);
    expect(drawing.past).toHaveLength(100);
    for (let index = 0; index < 150; index++) undoStroke(drawing);
    expect(drawing.strokes).toHaveLength(20);
    expect(drawing.future).toHaveLength(100);
  });

  it("is unsaved work while its strokes are not stored, and forgetting it drops that", () => {
    expect(isUnsaved(drawing)).toBe(false);
    draw(drawing, 1);
    expect(isUnsaved(drawing)).toBe(true);
    forget(drawing);
    expect(isUnsaved(drawing)).toBe(false);
    expect(detachedWork.value).toEqual([]);
  });
});
