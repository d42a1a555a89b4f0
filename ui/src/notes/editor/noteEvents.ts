// The events a host sends to an open note editor on its element: `note-format` (detail: a format
// command id), `note-find` (detail {query, found}: selects the first match and sets `found`) and
// `note-heading` (detail {id}: sets `target` to the heading's element for scrolling).
import { syntaxTree } from "@codemirror/language";
import type { EditorView } from "@codemirror/view";
import { ask } from "../../core/coreQuery";
import { formatEdit } from "./tools/formatEdit";
import { noteText } from "./tools/noteText";

export interface FindDetail {
  query: string;
  found: boolean;
}

export interface HeadingDetail {
  id: string;
  target?: Element | null;
}

function applyFormat(view: EditorView, command: string): void {
  const before = view.state.doc.toString();
  const { from, to } = view.state.selection.main;
  const { changes, selection } = formatEdit(before, noteText.format(before, from, to, command));
  view.dispatch({ changes, selection, scrollIntoView: true, userEvent: "input.format" });
}

/** Selects the first run of the text that the core marks as matching the query. */
function selectMatch(view: EditorView, detail: FindDetail): void {
  let position = 0;
  for (const run of noteText.highlight(view.state.doc.toString(), detail.query)) {
    if (run.match) {
      view.dispatch({ selection: { anchor: position, head: position + run.text.length }, scrollIntoView: true });
      view.focus();
      detail.found = true;
      return;
    }
    position += run.text.length;
  }
  detail.found = false;
}

/** The line element of a heading: the core's outline gives its place among the headings. */
function headingElement(view: EditorView, id: string): Element | null {
  const index = ask<Array<{ id: string }>>("note.headings", { text: view.state.doc.toString() }).findIndex((heading) => heading.id === id);
  if (index < 0) return null;
  let seen = -1;
  let from = -1;
  syntaxTree(view.state).iterate({
    enter: (node) => {
      if (from >= 0) return false;
      if (/^ATXHeading[1-6]$/.test(node.name) && ++seen === index) from = node.from;
      return undefined;
    },
  });
  if (from < 0) return null;
  const { node } = view.domAtPos(view.state.doc.lineAt(from).from);
  return node instanceof Element ? node.closest(".cm-line") : (node.parentElement?.closest(".cm-line") ?? null);
}

/** Listens on `element` while the editor is open; returns the function that stops listening. */
export function listenForNoteEvents(element: HTMLElement, view: () => EditorView | null): () => void {
  const format = (event: Event) => {
    const editor = view();
    if (editor && event instanceof CustomEvent && typeof event.detail === "string") applyFormat(editor, event.detail);
  };
  const find = (event: Event) => {
    const editor = view();
    if (editor && event instanceof CustomEvent) selectMatch(editor, event.detail as FindDetail);
  };
  const heading = (event: Event) => {
    const editor = view();
    if (editor && event instanceof CustomEvent) {
      const detail = event.detail as HeadingDetail;
      detail.target = headingElement(editor, detail.id);
    }
  };
  element.addEventListener("note-format", format);
  element.addEventListener("note-find", find);
  element.addEventListener("note-heading", heading);
  return () => {
    element.removeEventListener("note-format", format);
    element.removeEventListener("note-find", find);
    element.removeEventListener("note-heading", heading);
  };
}
