// Painting strokes on a 2D canvas context in canvas units (1200 × 800): quadratic curves through the
// midpoints of successive points, round caps and joins, width by pressure; a one-point stroke is a
// dot. Also the PNG of a drawing: 1200 × 800 on white, as Base64.
import { CANVAS_HEIGHT, CANVAS_WIDTH, isLegacyEraser, type Stroke, widthAt } from "./geometry";

export const DEFAULT_INK = "#202020";

type Context = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

/**
 * What the default ink is drawn in (the text colour on screen, its own colour in the PNG) and the
 * background ("" on screen: transparent, where an old white eraser stroke cuts through).
 */
export interface Palette {
  defaultInk: string;
  background: string;
}

type Spot = { x: number; y: number };

const middle = (a: Spot, b: Spot): Spot => ({ x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 });

function piece(context: Context, width: number, from: Spot, to: Spot, via?: Spot): void {
  context.lineWidth = width;
  context.beginPath();
  context.moveTo(from.x, from.y);
  if (via) context.quadraticCurveTo(via.x, via.y, to.x, to.y);
  else context.lineTo(to.x, to.y);
  context.stroke();
}

function inkOf(stroke: Stroke, palette: Palette): string {
  if (isLegacyEraser(stroke)) return palette.background;
  return stroke.color.toLowerCase() === DEFAULT_INK ? palette.defaultInk : stroke.color;
}

/** Paints the part of a stroke from point `from` on (0: all of it). */
export function paintStroke(context: Context, stroke: Stroke, palette: Palette, from = 0): void {
  const points = stroke.points;
  if (points.length === 0) return;
  const ink = inkOf(stroke, palette);
  context.globalCompositeOperation = ink === "" ? "destination-out" : "source-over";
  context.strokeStyle = ink || "#000000";
  context.fillStyle = ink || "#000000";
  context.lineCap = "round";
  context.lineJoin = "round";
  if (points.length === 1) {
    context.beginPath();
    context.arc(points[0].x, points[0].y, widthAt(stroke.width, points[0].p) / 2, 0, Math.PI * 2);
    context.fill();
    return;
  }
  // Point j adds the curve from the midpoint before point j − 1, around it, to the midpoint after
  // it; the stroke's last point adds the straight end from that midpoint to itself.
  const last = points.length - 1;
  for (let j = Math.max(1, from); j <= last; j++) {
    const via = points[j - 1];
    const after = middle(via, points[j]);
    if (j === 1) piece(context, widthAt(stroke.width, via.p), via, after);
    else piece(context, widthAt(stroke.width, via.p), middle(points[j - 2], via), after, via);
    if (j === last) piece(context, widthAt(stroke.width, points[j].p), after, points[j]);
  }
}

/** Clears the context to the background and paints every stroke. */
export function paintAll(context: Context, strokes: readonly Stroke[], palette: Palette): void {
  context.globalCompositeOperation = "source-over";
  context.clearRect(0, 0, CANVAS_WIDTH, CANVAS_HEIGHT);
  if (palette.background) {
    context.fillStyle = palette.background;
    context.fillRect(0, 0, CANVAS_WIDTH, CANVAS_HEIGHT);
  }
  for (const stroke of strokes) paintStroke(context, stroke, palette);
  context.globalCompositeOperation = "source-over";
}

function blobBase64(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result);
      resolve(url.slice(url.indexOf(",") + 1));
    };
    reader.onerror = () => reject(reader.error ?? new Error("Could not read the drawing"));
    reader.readAsDataURL(blob);
  });
}

/** The drawing as a PNG of 1200 × 800 on white, Base64 encoded. */
export async function drawingPng(strokes: readonly Stroke[]): Promise<string> {
  const canvas = new OffscreenCanvas(CANVAS_WIDTH, CANVAS_HEIGHT);
  const context = canvas.getContext("2d");
  if (!context) throw new Error("Could not draw the drawing");
  paintAll(context, strokes, { defaultInk: DEFAULT_INK, background: "#ffffff" });
  return blobBase64(await canvas.convertToBlob({ type: "image/png" }));
}

/** The number of bytes a Base64 text decodes to. */
export function base64Size(data: string): number {
  const padding = data.endsWith("==") ? 2 : data.endsWith("=") ? 1 : 0;
  return (data.length / 4) * 3 - padding;
}
