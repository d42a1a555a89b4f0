// Placing, moving and removing attachment lines in the open editor's text. The core writes the new
// text; the editor takes it as the smallest edit, marked as an attachment edit so that the
// attachment-line filter lets it pass.
import type { EditorView } from "@codemirror/view";
import { ask } from "../../core/coreQuery";
import { attachmentEdit } from "../editor/attachmentLines";
import { minimalChange } from "../editor/tools/formatEdit";

/** Puts the core's new text into the editor as the smallest edit. */
export function applyAttachmentText(view: EditorView, next: string): void {
  const change = minimalChange(view.state.doc.toString(), next);
  if (change.from === change.to && change.insert === "") return;
  view.dispatch({ changes: change, annotations: attachmentEdit.of(true), userEvent: "input.attachment" });
}

/** Inserts the attachment's line at `at` (a line break before and after it as needed). */
export function insertAttachmentLine(view: EditorView, at: number, id: string): void {
  applyAttachmentText(view, ask<string>("note.insertAttachment", { text: view.state.doc.toString(), at, id }));
}

/** Moves the attachment's line one line up (-1) or down (1). */
export function moveAttachmentLine(view: EditorView, id: string, by: -1 | 1): void {
  applyAttachmentText(view, ask<string>("note.moveAttachment", { text: view.state.doc.toString(), id, by }));
}

/** Deletes every line of the attachment from the text. */
export function removeAttachmentLines(view: EditorView, id: string): void {
  applyAttachmentText(view, ask<string>("note.removeAttachment", { text: view.state.doc.toString(), id }));
}

/** Where a new drawing goes: after the caret's line, or at the end when the editor has no focus and the caret is at the start. */
export function drawingPlace(view: EditorView): number {
  const head = view.state.selection.main.head;
  if (!view.hasFocus && head === 0) return view.state.doc.length;
  return view.state.doc.lineAt(head).to;
}
