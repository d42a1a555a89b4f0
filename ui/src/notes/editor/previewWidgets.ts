// The elements the live preview draws in place of text: a task's checkbox and the placeholder card
// of an attachment line. Built with DOM calls only; nothing of the note becomes markup.
import { Facet } from "@codemirror/state";
import { EditorView, WidgetType } from "@codemirror/view";
import { ask } from "../../core/coreQuery";

/** Flips the task box of the line at `position` as one edit, by the core's rule. */
function toggleTaskAt(view: EditorView, position: number): void {
  const line = view.state.doc.lineAt(position);
  const text = view.state.doc.toString();
  const next = ask<string>("note.toggleTask", { text, line: line.number - 1 });
  if (next === text) return;
  const insert = next.slice(line.from, line.to + next.length - text.length);
  view.dispatch({ changes: { from: line.from, to: line.to, insert }, userEvent: "input.toggle" });
}

export class TaskBox extends WidgetType {
  constructor(readonly checked: boolean) {
    super();
  }

  eq(other: TaskBox): boolean {
    return other.checked === this.checked;
  }

  toDOM(view: EditorView): HTMLElement {
    const box = document.createElement("span");
    box.className = this.checked ? "cm-task-box cm-task-checked" : "cm-task-box";
    box.setAttribute("role", "checkbox");
    box.setAttribute("aria-checked", String(this.checked));
    box.setAttribute("aria-label", this.checked ? "Completed task" : "Open task");
    box.addEventListener("mousedown", (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      toggleTaskAt(view, view.posAtDOM(box));
    });
    return box;
  }

  ignoreEvent(): boolean {
    return true;
  }
}

/** Draws an attachment's file card or drawing into its placeholder; returns what takes it down. */
export type AttachmentMount = (card: HTMLElement, id: string, view: EditorView) => () => void;

/** The note tools' drawer of attachment cards, when the editor has them. */
export const attachmentMount = Facet.define<AttachmentMount, AttachmentMount | null>({ combine: (values) => values[0] ?? null });

const unmounts = new WeakMap<HTMLElement, () => void>();

/** Where an attachment's file card or drawing goes; its contents are drawn by the attachment tools. */
export class AttachmentCard extends WidgetType {
  constructor(readonly id: string) {
    super();
  }

  eq(other: AttachmentCard): boolean {
    return other.id === this.id;
  }

  toDOM(view: EditorView): HTMLElement {
    const card = document.createElement("span");
    card.className = "cm-attachment-card";
    card.setAttribute("role", "group");
    card.setAttribute("aria-label", "Attachment");
    card.dataset.attachment = this.id;
    const mount = view.state.facet(attachmentMount);
    if (mount) unmounts.set(card, mount(card, this.id, view));
    else card.textContent = "Attachment";
    return card;
  }

  destroy(card: HTMLElement): void {
    unmounts.get(card)?.();
    unmounts.delete(card);
  }

  ignoreEvent(): boolean {
    return true;
  }
}
