// The window's drawings: each drawing's strokes with undo and redo, whether it is stored and saved,
// and the one drawing tool (pen or eraser, ink, size) that all drawings share. A change saves the
// drawing 800 ms later, one save at a time; unsaved strokes count as unsaved work.
import { type Signal, signal } from "@preact/signals";
import { dispatch } from "../../core/actions";
import { read } from "../../core/coreQuery";
import { readClock } from "../../core/applicationClock";
import { registerUnsaved, type UnsavedHandle } from "../unsavedWork";
import { base64Bytes, saveFile } from "../files/saveFile";
import type { Stroke } from "./geometry";
import { base64Size, DEFAULT_INK, drawingPng } from "./strokePaint";

const AUTOSAVE_MS = 800;
const UNDO_DEPTH = 100;
export const DEFAULT_NAME = "Handwriting.png";

export const INKS = [
  { label: "Default ink", color: DEFAULT_INK },
  { label: "Blue ink", color: "#2f6fde" },
  { label: "Red ink", color: "#d93a3a" },
  { label: "Green ink", color: "#1f9d55" },
] as const;

export const PEN_SIZES = [
  { label: "Fine", width: 3 },
  { label: "Medium", width: 5 },
  { label: "Bold", width: 9 },
] as const;

export interface DrawingTool {
  tool: "pen" | "eraser";
  color: string;
  width: number;
}

export const drawingTool = signal<DrawingTool>({ tool: "pen", color: DEFAULT_INK, width: 5 });

/** Whether a pen has drawn in this window: from then on a finger no longer draws. */
export const penSeen = { value: false };

export interface Drawing {
  id: string;
  note: string;
  name: string;
  added: string;
  strokes: Stroke[];
  past: Stroke[][];
  future: Stroke[][];
  stored: boolean;
  /** The last PNG, Base64. */
  data: string;
  base: Stroke[];
  revision: number;
  persisted: number;
  saving: Promise<boolean> | null;
  error: string;
  views: number;
  timer?: number;
  unsaved?: UnsavedHandle;
  /** Rises with every change, so that views draw again. */
  shown: Signal<number>;
}

interface StoredAttachment {
  id: string;
  note: string;
  name: string;
  added: string;
  data: string;
  ink?: Stroke[];
}

const drawings = new Map<string, Drawing>();

function make(id: string, note: string, stored: StoredAttachment | null): Drawing {
  const strokes = stored?.ink ?? [];
  return {
    id,
    note,
    name: stored?.name ?? DEFAULT_NAME,
    added: stored?.added ?? readClock().iso,
    strokes,
    past: [],
    future: [],
    stored: stored !== null,
    data: stored?.data ?? "",
    base: strokes,
    revision: 0,
    persisted: 0,
    saving: null,
    error: "",
    views: 0,
    shown: signal(0),
  };
}

export function isUnsaved(drawing: Drawing): boolean {
  return drawing.revision !== drawing.persisted;
}

function storedAttachment(id: string): StoredAttachment | null {
  try {
    return read<StoredAttachment>("notebook.attachment", { id });
  } catch {
    return null;
  }
}

/** A new drawing of the note, not yet stored; it is saved on its first change. */
export function newDrawing(note: string): Drawing {
  const drawing = make(crypto.randomUUID(), note, null);
  drawings.set(drawing.id, drawing);
  return drawing;
}

/**
 * The note's drawing with this id: the window's own, or the stored one. A stored drawing without
 * unsaved strokes takes the strokes its notebook entry has now. Null when the attachment is no
 * drawing of this note.
 */
export function drawingOf(id: string, note: string): Drawing | null {
  const found = storedAttachment(id);
  const stored = found?.note === note ? found : null;
  const known = drawings.get(id);
  if (known) {
    if (stored?.ink && !isUnsaved(known) && !known.saving && stored.data !== known.data) {
      Object.assign(known, { strokes: stored.ink, base: stored.ink, data: stored.data, past: [], future: [], stored: true });
    }
    return known;
  }
  if (!stored?.ink) return null;
  const drawing = make(id, note, stored);
  drawings.set(id, drawing);
  return drawing;
}

function changed(drawing: Drawing): void {
  drawing.shown.value++;
  drawing.unsaved?.changed();
}

function scheduleSave(drawing: Drawing): void {
  window.clearTimeout(drawing.timer);
  drawing.timer = window.setTimeout(() => void saveDrawing(drawing), AUTOSAVE_MS);
}

function remember(drawing: Drawing): void {
  if (drawing.unsaved) return;
  drawing.unsaved = registerUnsaved(
    "Handwriting drawing",
    () => isUnsaved(drawing),
    () => saveDrawing(drawing),
    () => forget(drawing),
    () => void downloadPng(drawing, "Recovered-handwriting.png"),
  );
}

/** The strokes become the drawing's new list; the old one can be had back with undo. */
export function setStrokes(drawing: Drawing, strokes: Stroke[]): void {
  drawing.past = [...drawing.past, drawing.strokes].slice(-UNDO_DEPTH);
  drawing.future = [];
  drawing.strokes = strokes;
  drawing.revision++;
  remember(drawing);
  scheduleSave(drawing);
  changed(drawing);
}

function travel(drawing: Drawing, from: "past" | "future", to: "past" | "future"): void {
  const source = drawing[from];
  if (source.length === 0) return;
  drawing[to] = [...drawing[to], drawing.strokes].slice(-UNDO_DEPTH);
  drawing.strokes = source[source.length - 1];
  drawing[from] = source.slice(0, -1);
  drawing.revision++;
  remember(drawing);
  scheduleSave(drawing);
  changed(drawing);
}

export const undoStroke = (drawing: Drawing) => travel(drawing, "past", "future");
export const redoStroke = (drawing: Drawing) => travel(drawing, "future", "past");

/** Saves until what is stored is the latest change; one save at a time. Resolves true when saved. */
export function saveDrawing(drawing: Drawing): Promise<boolean> {
  window.clearTimeout(drawing.timer);
  if (drawing.saving) return drawing.saving.then(() => (isUnsaved(drawing) ? saveDrawing(drawing) : !drawing.error));
  const run = (async () => {
    while (isUnsaved(drawing)) {
      const revision = drawing.revision;
      const strokes = drawing.strokes;
      let failure = "";
      const data = await drawingPng(strokes).catch((error: unknown) => ((failure = String(error)), ""));
      const asset = { id: drawing.id, note: drawing.note, name: drawing.name, mime: "image/png", data, size: base64Size(data), added: drawing.added, ink: strokes };
      const done =
        data !== "" &&
        (await dispatch("kelda.asset.put", { id: drawing.note, asset }, { quiet: true, onError: (error) => void (failure = error.message) }));
      if (!done) {
        drawing.error = failure || "Could not save the drawing";
        changed(drawing);
        return false;
      }
      Object.assign(drawing, { persisted: revision, stored: true, base: strokes, data, error: "" });
      changed(drawing);
    }
    return true;
  })();
  drawing.saving = run;
  void run.finally(() => {
    drawing.saving = null;
  });
  return run;
}

/**
 * A view of the drawing opens; returns what closes it. When the last view closes with unsaved
 * strokes, a save starts at once and the drawing stays in the unsaved work until it is saved.
 */
export function openView(drawing: Drawing): () => void {
  drawing.views++;
  return () => {
    drawing.views--;
    if (drawing.views > 0 || !drawings.has(drawing.id)) return;
    if (!isUnsaved(drawing)) return;
    void saveDrawing(drawing);
    drawing.unsaved?.detach();
  };
}

/** Forgets the window's state of the drawing (its stored attachment is left alone). */
export function forget(drawing: Drawing): void {
  window.clearTimeout(drawing.timer);
  drawings.delete(drawing.id);
  drawing.revision = drawing.persisted;
  // The registry's discard comes back here: the handle is let go of first.
  const unsaved = drawing.unsaved;
  drawing.unsaved = undefined;
  unsaved?.discard();
}

/** Deletes the drawing: forgotten here, and removed from the notebook when it was stored. */
export async function deleteDrawing(drawing: Drawing): Promise<boolean> {
  forget(drawing);
  if (!drawing.stored) return true;
  return (await dispatch("kelda.asset.remove", { id: drawing.note, assetId: drawing.id })) !== null;
}

/** Saves the drawing's PNG (as it is now) under a name. */
export async function downloadPng(drawing: Drawing, name = drawing.name): Promise<void> {
  const data = isUnsaved(drawing) || !drawing.data ? await drawingPng(drawing.strokes) : drawing.data;
  saveFile(base64Bytes(data), name);
}

/** How many points the strokes hold. */
export function pointCount(strokes: readonly Stroke[]): number {
  return strokes.reduce((sum, stroke) => sum + stroke.points.length, 0);
}
