// The card of a file attached at a line of a note: its kind, name and size, a preview image for
// the picture types, and its buttons (download, move, remove) with a drag grip that moves the line.
import { useState } from "preact/hooks";
import type { EditorView } from "@codemirror/view";
import { dispatch } from "../../core/actions";
import { ask } from "../../core/coreQuery";
import { showToast } from "../../core/toasts";
import { type AttachmentInfo, attachmentData, downloadAttachment } from "./attachmentInfo";
import { applyAttachmentText, moveAttachmentLine, removeAttachmentLines } from "./attachmentText";
import { startLineDrag } from "./lineDrag";

/** Moves the attachment's line to the start of the line at `position`; false when it stays. */
function moveLineTo(view: EditorView, id: string, position: number): boolean {
  const before = view.state.doc.toString();
  const target = view.state.doc.lineAt(position);
  const own = before.indexOf(`![[kelda-attachment:${id}]]`);
  if (own === target.from) return false;
  const without = ask<string>("note.removeAttachment", { text: before, id });
  const at = own >= 0 && own < target.from ? target.from - (before.length - without.length) : target.from;
  const next = ask<string>("note.insertAttachment", { text: without, at: Math.max(0, Math.min(without.length, at)), id });
  if (next === before) return false;
  applyAttachmentText(view, next);
  return true;
}

export function FileCard({ attachment, note, editor }: { attachment: AttachmentInfo; note: string; editor: EditorView }) {
  const [status, setStatus] = useState("");

  const remove = async () => {
    let failure = "";
    const done = await dispatch("kelda.asset.remove", { id: note, assetId: attachment.id }, { quiet: true, onError: (error) => void (failure = error.message) });
    if (!done) {
      setStatus(failure || "Could not remove the attachment");
      return;
    }
    removeAttachmentLines(editor, attachment.id);
  };

  const onGripDown = (event: PointerEvent) => {
    if (!event.isPrimary || (event.pointerType === "mouse" && event.button !== 0)) return;
    event.preventDefault();
    startLineDrag(editor, event, (lineStart) => {
      if (moveLineTo(editor, attachment.id, lineStart)) showToast("File moved");
    });
  };

  return (
    <div class="note-file-card" role="group" aria-label={attachment.name}>
      <span
        class="note-file-grip"
        role="button"
        tabIndex={-1}
        aria-label="Drag up or down; use Move up/Move down with the keyboard"
        title="Drag up or down; use Move up/Move down with the keyboard"
        onPointerDown={onGripDown}
      >
        ⠿
      </span>
      <span class="note-file-kind">{attachment.kind}</span>
      <span class="note-file-name">{attachment.name}</span>
      <span class="note-file-size">{attachment.sizeText}</span>
      {attachment.preview && <img class="note-file-preview" alt={attachment.name} src={`data:${attachment.mime};base64,${attachmentData(attachment.id)}`} />}
      <span class="note-file-actions">
        <button type="button" onClick={() => downloadAttachment(attachment)}>
          Download file
        </button>
        <button type="button" onClick={() => moveAttachmentLine(editor, attachment.id, -1)}>
          Move up
        </button>
        <button type="button" onClick={() => moveAttachmentLine(editor, attachment.id, 1)}>
          Move down
        </button>
        <button type="button" onClick={() => void remove()}>
          Remove attachment
        </button>
      </span>
      {status && (
        <p class="note-file-status" role="alert">
          {status}
        </p>
      )}
    </div>
  );
}
