// A note's files and drawings in its live-preview editor: each attachment line shows the drawing or
// the file card of that attachment of the note (else the line's text), in the editor's own style
// sheets; and the note's file tools under the text: "Insert drawing", "Add files" with the upload
// queue, and the attachments that have no line, after the text.
import "./files.css";
import { render } from "preact";
import type { Extension } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { appState } from "../../core/appState";
import { attachmentMount } from "../editor/previewWidgets";
import { attachmentIdOfLine } from "../editor/attachmentLines";
import type { EditorToolsState } from "../editor/tools/editorToolsState";
import { DrawingView } from "../drawing/DrawingView";
import { drawingOf, drawingTool, newDrawing } from "../drawing/drawingStore";
import { noteAttachments } from "./attachmentInfo";
import { drawingPlace, insertAttachmentLine } from "./attachmentText";
import { FileCard } from "./FileCard";
import { UploadControls } from "./UploadControls";

function AttachmentAtLine({ id, note, editor }: { id: string; note: string; editor: EditorView }) {
  void appState.version.value;
  const drawing = drawingOf(id, note);
  if (drawing) return <DrawingView drawing={drawing} editor={editor} />;
  const file = noteAttachments(note).find((attachment) => attachment.id === id);
  if (file) return <FileCard attachment={file} note={note} editor={editor} />;
  return <span class="note-file-missing">{`![[kelda-attachment:${id}]]`}</span>;
}

const filesLook = EditorView.theme({
  ".cm-attachment-card": { color: "var(--app-text)" },
  ".note-drawing-tools, .note-file-actions": { display: "flex", flexWrap: "wrap", gap: "4px", alignItems: "center" },
  ".note-drawing-canvas": {
    display: "block",
    width: "100%",
    aspectRatio: "3 / 2",
    marginTop: "6px",
    border: "1px solid var(--app-border, #c8c8c8)",
    borderRadius: "6px",
    color: "var(--app-text)",
    touchAction: "none",
    cursor: "crosshair",
  },
  ".note-drawing-active .note-drawing-canvas": { outline: "2px solid var(--app-accent)" },
  "button[aria-pressed='true']": { fontWeight: "700", outline: "1px solid var(--app-accent)" },
  ".note-ink": { width: "1.5em", height: "1.5em", borderRadius: "50%", border: "1px solid var(--app-border, #c8c8c8)" },
  ".note-ink-202020": { background: "var(--app-text, #202020)" },
  ".note-ink-2f6fde": { background: "#2f6fde" },
  ".note-ink-d93a3a": { background: "#d93a3a" },
  ".note-ink-1f9d55": { background: "#1f9d55" },
  ".note-drawing-status, .note-file-status": { margin: "4px 0 0", color: "var(--app-muted)" },
  ".note-file-card": { display: "flex", flexWrap: "wrap", gap: "8px", alignItems: "center" },
  ".note-file-grip": { cursor: "grab", touchAction: "none", userSelect: "none" },
  ".note-file-kind": { fontSize: "0.75em", fontWeight: "700", color: "var(--app-muted)" },
  ".note-file-name": { fontWeight: "600", overflowWrap: "anywhere" },
  ".note-file-size": { color: "var(--app-muted)" },
  ".note-file-preview": { display: "block", flexBasis: "100%", maxWidth: "100%", maxHeight: "320px", objectFit: "contain" },
});

const PEN_START_PX = 4;

/**
 * A pen that starts in the text and moves 4 pixels starts a drawing: a new one at the line under
 * the pen (at the end when it started below the text), whose canvas takes the stroke over. A pen
 * tap without movement is left to the editor, which puts the caret there.
 */
function penDrawings(note: string): Extension {
  let start: { pointer: number; x: number; y: number } | null = null;
  return EditorView.domEventHandlers({
    pointerdown(event) {
      const inCard = event.target instanceof Element && event.target.closest(".cm-attachment-card");
      start = event.pointerType === "pen" && event.isPrimary && !inCard ? { pointer: event.pointerId, x: event.clientX, y: event.clientY } : null;
      return false;
    },
    pointermove(event, view) {
      if (!start || start.pointer !== event.pointerId) return false;
      if (Math.hypot(event.clientX - start.x, event.clientY - start.y) < PEN_START_PX) return false;
      const below = start.y > view.contentDOM.getBoundingClientRect().bottom;
      const position = below ? null : view.posAtCoords({ x: start.x, y: start.y });
      start = null;
      const drawing = newDrawing(note);
      insertAttachmentLine(view, position === null ? view.state.doc.length : view.state.doc.lineAt(position).to, drawing.id);
      // Handwriting started from the text draws, whichever tool the last drawing had.
      drawingTool.value = { ...drawingTool.value, tool: "pen" };
      const canvas = view.dom.querySelector<HTMLCanvasElement>(`canvas[data-drawing="${drawing.id}"]`);
      canvas?.dispatchEvent(new PointerEvent("pointerdown", event));
      return true;
    },
    pointerup() {
      start = null;
      return false;
    },
  });
}

/** The editor extension that draws the note's attachment lines and lets a pen start a drawing. */
export function noteFiles(note: string): Extension {
  return [
    attachmentMount.of((card, id, view) => {
      render(<AttachmentAtLine id={id} note={note} editor={view} />, card);
      return () => render(null, card);
    }),
    penDrawings(note),
    filesLook,
  ];
}

/** Inserts a new drawing after the caret's line (or at the end), scrolls to it and focuses its tools. */
export function insertDrawing(view: EditorView, note: string): void {
  const drawing = newDrawing(note);
  insertAttachmentLine(view, drawingPlace(view), drawing.id);
  requestAnimationFrame(() => {
    const card = view.dom.querySelector(`[data-attachment="${drawing.id}"]`);
    card?.scrollIntoView({ block: "nearest" });
    card?.querySelector<HTMLElement>("[role=toolbar] button")?.focus();
  });
}

/** Under the text: the file tools and the note's attachments that have no line in it. */
export function NoteFileTools({ id, title, tools }: { id: string; title: string; tools: EditorToolsState }) {
  void appState.version.value;
  void tools.version.value;
  const view = tools.view;
  const text = view?.state.doc.toString() ?? "";
  const lined = new Set(text.split("\n").map(attachmentIdOfLine));
  const unlined = noteAttachments(id).filter((attachment) => !lined.has(attachment.id));
  return (
    <div class="note-file-tools">
      <div class="note-file-buttons">
        <button type="button" disabled={!view} onClick={() => view && insertDrawing(view, id)}>
          Insert drawing
        </button>
        <UploadControls note={id} title={title} />
      </div>
      {view && unlined.length > 0 && (
        <section class="note-unlined" aria-label="Attachments after the text">
          {unlined.map((attachment) => (
            <AttachmentAtLine key={attachment.id} id={attachment.id} note={id} editor={view} />
          ))}
        </section>
      )}
    </div>
  );
}
