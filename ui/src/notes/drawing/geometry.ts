// The geometry of drawing input: where a pointer sample lands on the 1200 × 800 canvas, which
// samples become points, how hard each point presses, how wide a stroke is there, and which
// strokes an eraser movement touches. Pure functions, run for each pointer event.

export const CANVAS_WIDTH = 1200;
export const CANVAS_HEIGHT = 800;

/** A point of a stroke: canvas units and pressure 0–1. */
export interface InkPoint {
  x: number;
  y: number;
  p: number;
}

export interface Stroke {
  color: string;
  width: number;
  points: InkPoint[];
}

/** One pointer sample, already in canvas units. */
export interface Sample {
  x: number;
  y: number;
  /** The pointer's reported pressure (0 when it reports none). */
  pressure: number;
  /** Whether a pen gave the sample. */
  pen: boolean;
  /** Milliseconds, the event's time stamp. */
  time: number;
}

/** The last point kept, with its time, which the next sample is measured against. */
export interface TrackedPoint extends InkPoint {
  time: number;
}

const MIN_STEP = 0.6;
// Points sit on tenths, whose differences carry binary rounding: a step of 0.6 may read 0.59999….
const STEP_TOLERANCE = 1e-9;
const ERASER_REACH = 14;
const LEGACY_ERASER_COLOR = "#ffffff";
const LEGACY_ERASER_WIDTH = 30;

/** Rounds to a number of decimals: 10 for tenths, 100 for hundredths. */
function roundTo(value: number, per: number): number {
  return Math.round(value * per) / per;
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

/** The samples one pointer event carries: its coalesced events, or the event itself when there are none. */
export function eventSamples<E extends PointerEvent>(event: E): PointerEvent[] {
  const coalesced = typeof event.getCoalescedEvents === "function" ? event.getCoalescedEvents() : undefined;
  return coalesced && coalesced.length > 0 ? coalesced : [event];
}

/** Where a client position falls on the canvas, clamped to it and rounded to 0.1. */
export function canvasPosition(
  clientX: number,
  clientY: number,
  box: { left: number; top: number; width: number; height: number },
): { x: number; y: number } {
  const x = box.width > 0 ? ((clientX - box.left) / box.width) * CANVAS_WIDTH : 0;
  const y = box.height > 0 ? ((clientY - box.top) / box.height) * CANVAS_HEIGHT : 0;
  return { x: roundTo(clamp(x, 0, CANVAS_WIDTH), 10), y: roundTo(clamp(y, 0, CANVAS_HEIGHT), 10) };
}

/** Whether the pen's pressure is real: above 0 and not the 0.5 a device without pressure reports. */
function reportsPressure(sample: Sample): boolean {
  return sample.pen && sample.pressure > 0 && sample.pressure !== 0.5;
}

/**
 * The point a sample adds to a stroke after `previous`, or null when it lies closer than 0.6 units
 * to it. A pen with real pressure is smoothed (0.3 × previous + 0.7 × new); anything else presses
 * harder the slower it moves.
 */
export function nextPoint(previous: TrackedPoint | null, sample: Sample): TrackedPoint | null {
  const x = roundTo(clamp(sample.x, 0, CANVAS_WIDTH), 10);
  const y = roundTo(clamp(sample.y, 0, CANVAS_HEIGHT), 10);
  let p: number;
  if (previous === null) {
    p = reportsPressure(sample) ? roundTo(clamp(sample.pressure, 0, 1), 100) : 0.5;
    return { x, y, p, time: sample.time };
  }
  const distance = Math.hypot(x - previous.x, y - previous.y);
  if (distance < MIN_STEP - STEP_TOLERANCE) return null;
  if (reportsPressure(sample)) {
    p = roundTo(clamp(0.3 * previous.p + 0.7 * sample.pressure, 0, 1), 100);
  } else {
    const speed = distance / Math.max(1, sample.time - previous.time);
    p = roundTo(clamp(0.7 * previous.p + 0.3 * (0.75 - Math.min(speed, 5) * 0.08), 0.3, 0.75), 100);
  }
  return { x, y, p, time: sample.time };
}

/** The stroke's width at a point of pressure `p`. */
export function widthAt(width: number, p: number): number {
  return width * (0.25 + 0.95 * p);
}

/** Whether a stroke is an old-style eraser stroke (wide white ink), which the eraser never removes. */
export function isLegacyEraser(stroke: Stroke): boolean {
  return stroke.width === LEGACY_ERASER_WIDTH && stroke.color.toLowerCase() === LEGACY_ERASER_COLOR;
}

type Point = { x: number; y: number };

function pointToSegment(point: Point, a: Point, b: Point): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const length = dx * dx + dy * dy;
  const t = length === 0 ? 0 : clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / length, 0, 1);
  return Math.hypot(point.x - (a.x + t * dx), point.y - (a.y + t * dy));
}

function cross(o: Point, a: Point, b: Point): number {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

function segmentsCross(a: Point, b: Point, c: Point, d: Point): boolean {
  const d1 = cross(c, d, a);
  const d2 = cross(c, d, b);
  const d3 = cross(a, b, c);
  const d4 = cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

function segmentDistance(a: Point, b: Point, c: Point, d: Point): number {
  if (segmentsCross(a, b, c, d)) return 0;
  return Math.min(pointToSegment(a, c, d), pointToSegment(b, c, d), pointToSegment(c, a, b), pointToSegment(d, a, b));
}

/** Whether the eraser moving from `from` to `to` comes within 14 + half the stroke's width of it. */
export function eraserHits(stroke: Stroke, from: Point, to: Point): boolean {
  if (isLegacyEraser(stroke) || stroke.points.length === 0) return false;
  const reach = ERASER_REACH + stroke.width / 2;
  const points = stroke.points;
  if (points.length === 1) return pointToSegment(points[0], from, to) <= reach;
  for (let index = 1; index < points.length; index++) {
    if (segmentDistance(from, to, points[index - 1], points[index]) <= reach) return true;
  }
  return false;
}

/** The strokes that remain after the eraser moved from `from` to `to`. */
export function eraseAlong(strokes: readonly Stroke[], from: Point, to: Point): Stroke[] {
  return strokes.filter((stroke) => !eraserHits(stroke, from, to));
}
