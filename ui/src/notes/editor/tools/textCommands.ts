// The commands that change an open editor through the core: a formatting command on the
// selection, and selecting the first match of a search (found by `firstMatch`).
import type { EditorView } from "@codemirror/view";
import { formatEdit } from "./formatEdit";
import { noteText } from "./noteText";

/** Applies a formatting command (not "link", which needs the form) to the selection. */
export function applyFormat(view: EditorView, command: string): void {
  const before = view.state.doc.toString();
  const { from, to } = view.state.selection.main;
  const { changes, selection } = formatEdit(before, noteText.format(before, from, to, command));
  view.dispatch({ changes, selection, scrollIntoView: true, userEvent: "input.format" });
}

/** Where the first match of the query lies in the text, by the core's highlighting; null when none does. */
export function firstMatch(text: string, query: string): { from: number; to: number } | null {
  let position = 0;
  for (const run of noteText.highlight(text, query)) {
    if (run.match) return { from: position, to: position + run.text.length };
    position += run.text.length;
  }
  return null;
}

/** Selects the first run of the text that the core marks as matching the query; false when none does. */
export function selectMatch(view: EditorView, query: string): boolean {
  const match = firstMatch(view.state.doc.toString(), query);
  if (!match) return false;
  view.dispatch({ selection: { anchor: match.from, head: match.to }, scrollIntoView: true });
  view.focus();
  return true;
}
