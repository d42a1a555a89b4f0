// The events a host sends to a note editor on its element: `note-format` (detail: a format command
// id), `note-find` (detail {query, found}: selects the first match and sets `found`) and
// `note-heading` (detail {id}: sets `target` to the heading's element for scrolling). Without an
// open live editor, find and heading work on the reading view's rendered text.
import { syntaxTree } from "@codemirror/language";
import type { EditorView } from "@codemirror/view";
import { ask } from "../../core/coreQuery";
import { applyFormat, firstMatch, selectMatch } from "./tools/textCommands";

export interface FindDetail {
  query: string;
  found: boolean;
}

export interface HeadingDetail {
  id: string;
  target?: Element | null;
}

/** Selects the first match in the reading view's rendered text. */
function selectRenderedMatch(reading: Element, detail: FindDetail): void {
  const match = firstMatch(reading.textContent ?? "", detail.query);
  detail.found = match !== null;
  if (!match) return;
  const walker = document.createTreeWalker(reading, NodeFilter.SHOW_TEXT);
  const range = document.createRange();
  let offset = 0;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const length = node.textContent?.length ?? 0;
    if (match.from >= offset && match.from <= offset + length) range.setStart(node, match.from - offset);
    if (match.to >= offset && match.to <= offset + length) {
      range.setEnd(node, match.to - offset);
      break;
    }
    offset += length;
  }
  const selection = window.getSelection();
  selection?.removeAllRanges();
  selection?.addRange(range);
  range.startContainer.parentElement?.scrollIntoView({ block: "center" });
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

/** Listens on `element`, the editor's own; returns the function that stops listening. */
export function listenForNoteEvents(element: HTMLElement, view: () => EditorView | null): () => void {
  const format = (event: Event) => {
    const editor = view();
    if (editor && event instanceof CustomEvent && typeof event.detail === "string") applyFormat(editor, event.detail);
  };
  const find = (event: Event) => {
    if (!(event instanceof CustomEvent)) return;
    const editor = view();
    const reading = element.querySelector(".reading-view");
    const detail = event.detail as FindDetail;
    if (editor) detail.found = selectMatch(editor, detail.query);
    else if (reading) selectRenderedMatch(reading, detail);
  };
  const heading = (event: Event) => {
    if (!(event instanceof CustomEvent)) return;
    const detail = event.detail as HeadingDetail;
    const editor = view();
    detail.target = editor ? headingElement(editor, detail.id) : element.querySelector(`[id="${CSS.escape(detail.id)}"]`);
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
