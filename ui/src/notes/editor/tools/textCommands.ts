// The two commands that change an open editor through the core: a formatting command on the
// selection, and selecting the first match of a search.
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

/** Selects the first run of the text that the core marks as matching the query; false when none does. */
export function selectMatch(view: EditorView, query: string): boolean {
  let position = 0;
  for (const run of noteText.highlight(view.state.doc.toString(), query)) {
    if (run.match) {
      view.dispatch({ selection: { anchor: position, head: position + run.text.length }, scrollIntoView: true });
      view.focus();
      return true;
    }
    position += run.text.length;
  }
  return false;
}
