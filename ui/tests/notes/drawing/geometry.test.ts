import { describe, expect, it } from "vitest";
import {
  canvasPosition,
  eraseAlong,
  eraserHits,
  eventSamples,
  nextPoint,
  type Sample,
  type Stroke,
  type TrackedPoint,
  widthAt,
} from "../../../src/notes/drawing/geometry";

/** A pointer event as far as the geometry reads it. */
function pointer(coalesced?: PointerEvent[]): PointerEvent {
  const event = { clientX: 1 } as unknown as PointerEvent;
  if (coalesced) (event as { getCoalescedEvents: () => PointerEvent[] }).getCoalescedEvents = () => coalesced;
  return event;
}

const mouse = (x: number, y: number, time: number): Sample => ({ x, y, pressure: 0.5, pen: false, time });
const pen = (x: number, y: number, time: number, pressure: number): Sample => ({ x, y, pressure, pen: true, time });
const at = (x: number, y: number, p: number, time: number): TrackedPoint => ({ x, y, p, time });

describe("the samples of a pointer event", () => {
  it.each([
    ["no coalesced list", undefined, "itself"],
    ["an empty coalesced list", [], "itself"],
    ["a coalesced list", [pointer(), pointer()], "list"],
  ] as const)("with %s uses the %s", (_name, list, expected) => {
    const event = pointer(list as PointerEvent[] | undefined);
    const samples = eventSamples(event);
    expect(samples).toEqual(expected === "itself" ? [event] : list);
    if (expected === "itself") expect(samples[0]).toBe(event);
  });
});

describe("canvas positions", () => {
  const box = { left: 100, top: 50, width: 600, height: 400 };
  it.each([
    ["the top left corner", 100, 50, { x: 0, y: 0 }],
    ["the middle, scaled by two", 400, 250, { x: 600, y: 400 }],
    ["a third of a pixel, rounded to 0.1", 100.3333, 50.1111, { x: 0.7, y: 0.2 }],
    ["beyond the bottom right, clamped", 900, 999, { x: 1200, y: 800 }],
    ["above and left, clamped", 0, -20, { x: 0, y: 0 }],
  ])("%s", (_name, clientX, clientY, expected) => {
    expect(canvasPosition(clientX, clientY, box)).toEqual(expected);
  });
});

describe("the point filter", () => {
  it.each([
    ["the first sample always counts, clamped and rounded", null, mouse(-4, 812.04, 0), { x: 0, y: 800 }],
    ["a step under 0.6 units is skipped", at(10, 10, 0.5, 0), mouse(10.5, 10.3, 5), null],
    ["a step of 0.6 units counts", at(10, 10, 0.5, 0), mouse(10.6, 10, 5), { x: 10.6, y: 10 }],
    ["a sample beyond the edge lands on it", at(1199, 10, 0.5, 0), mouse(1300, 10, 5), { x: 1200, y: 10 }],
    ["a sample beyond the edge next to a point there is skipped", at(1200, 10, 0.5, 0), mouse(1300, 10, 5), null],
  ])("%s", (_name, previous, sample, expected) => {
    const point = nextPoint(previous, sample);
    if (expected === null) expect(point).toBeNull();
    else expect(point).toMatchObject(expected);
  });
});

describe("pressure", () => {
  it.each([
    ["a pen's first point takes its pressure", null, pen(0, 0, 0, 0.8), 0.8],
    ["a pen's pressure is smoothed with the previous point", at(0, 0, 0.8, 0), pen(10, 0, 10, 0.4), 0.52],
    ["a pen's smoothed pressure stays within 0–1", at(0, 0, 1, 0), pen(10, 0, 10, 1.4), 1],
    ["a pen reporting 0.5 starts at 0.5", null, pen(0, 0, 0, 0.5), 0.5],
    ["a pen reporting 0 starts at 0.5", null, pen(0, 0, 0, 0), 0.5],
    ["a mouse starts at 0.5", null, mouse(0, 0, 0), 0.5],
    ["a mouse at 1 unit/ms", at(0, 0, 0.5, 0), mouse(10, 0, 10), 0.55],
    ["a pen reporting 0.5 follows speed", at(0, 0, 0.5, 0), pen(10, 0, 10, 0.5), 0.55],
    ["no time passed counts as 1 ms", at(0, 0, 0.5, 100), mouse(3, 0, 100), 0.5],
    ["a slow mouse presses up to 0.75", at(0, 0, 0.75, 0), mouse(1, 0, 1000), 0.75],
    ["a fast mouse after a light pen point keeps 0.3 at least", at(0, 0, 0.1, 0), mouse(500, 0, 1), 0.3],
    ["speed over 5 counts as 5", at(0, 0, 0.55, 0), mouse(600, 0, 2), 0.49],
  ])("%s", (_name, previous, sample, expected) => {
    expect(nextPoint(previous, sample)?.p).toBe(expected);
  });

  it.each([
    [5, 0, 1.25],
    [5, 1, 6],
    [9, 0.5, 6.525],
  ])("a width of %d at pressure %d draws %d wide", (width, p, expected) => {
    expect(widthAt(width, p)).toBeCloseTo(expected, 10);
  });
});

describe("the eraser", () => {
  const line = (width: number, color = "#202020"): Stroke => ({
    color,
    width,
    points: [
      { x: 100, y: 100, p: 0.5 },
      { x: 300, y: 100, p: 0.5 },
    ],
  });
  const dot: Stroke = { color: "#202020", width: 4, points: [{ x: 500, y: 500, p: 0.5 }] };

  it.each([
    ["crossing the stroke", line(5), { x: 200, y: 50 }, { x: 200, y: 150 }, true],
    ["within 14 + half the width", line(6), { x: 200, y: 117 }, { x: 220, y: 117 }, true],
    ["just beyond that reach", line(6), { x: 200, y: 117.1 }, { x: 220, y: 117.1 }, false],
    ["past the stroke's end", line(6), { x: 318, y: 100 }, { x: 330, y: 100 }, false],
    ["near the end, diagonally", line(6), { x: 310, y: 110 }, { x: 330, y: 130 }, true],
    ["a standing eraser on the stroke", line(2), { x: 150, y: 100 }, { x: 150, y: 100 }, true],
    ["a one-point stroke within reach", dot, { x: 480, y: 500 }, { x: 484, y: 500 }, true],
    ["a one-point stroke out of reach", dot, { x: 480, y: 500 }, { x: 483, y: 500 }, false],
    ["an old white eraser stroke is never removed", line(30, "#FFFFFF"), { x: 200, y: 50 }, { x: 200, y: 150 }, false],
    ["a white stroke of another width is removed", line(29, "#ffffff"), { x: 200, y: 50 }, { x: 200, y: 150 }, true],
  ])("%s", (_name, stroke, from, to, hit) => {
    expect(eraserHits(stroke, from, to)).toBe(hit);
  });

  it("keeps the strokes it does not touch, in order", () => {
    const far: Stroke = { ...line(5), points: [{ x: 900, y: 700, p: 0.5 }] };
    const strokes = [far, line(5), dot];
    expect(eraseAlong(strokes, { x: 200, y: 90 }, { x: 200, y: 110 })).toEqual([far, dot]);
  });
});
