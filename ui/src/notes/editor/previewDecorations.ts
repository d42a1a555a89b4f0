// The live preview's decorations for the visible stretches of a note: Markdown looks finished on
// every line the selection does not touch (once the editor has had focus), and shows its raw
// markup where the user works. Positions of markup come from the editor's Markdown syntax tree;
// page links, task boxes and attachment lines are read by the core.
import { type EditorState, type Range, StateEffect, StateField } from "@codemirror/state";
import { Decoration, type DecorationSet } from "@codemirror/view";
import { syntaxTree } from "@codemirror/language";
import type { SyntaxNode } from "@lezer/common";
import { attachmentIdOfLine } from "./attachmentLines";
import { pageLinksOfLine, type PageLink } from "./pageLinks";
import { AttachmentCard, TaskBox } from "./previewWidgets";

/** The editor took the focus: from now on the lines under the selection show their markup. */
export const editorFocused = StateEffect.define<null>();

export const hadFocus = StateField.define<boolean>({
  create: () => false,
  update: (value, tr) => value || tr.effects.some((effect) => effect.is(editorFocused)),
});

export interface PreviewOptions {
  hideLeadingH1: boolean;
}

const hidden = Decoration.replace({});
const INLINE_STYLES: Record<string, string> = {
  StrongEmphasis: "cm-strong",
  Emphasis: "cm-em",
  Strikethrough: "cm-del",
  InlineCode: "cm-inline-code",
};
const INLINE_MARKS: Record<string, string> = {
  StrongEmphasis: "EmphasisMark",
  Emphasis: "EmphasisMark",
  Strikethrough: "StrikethroughMark",
  InlineCode: "CodeMark",
};

/** Line numbers under the selection, once the editor has had focus. */
function activeLines(state: EditorState): Set<number> {
  const lines = new Set<number>();
  if (!state.field(hadFocus, false)) return lines;
  for (const range of state.selection.ranges) {
    const last = state.doc.lineAt(range.to).number;
    for (let number = state.doc.lineAt(range.from).number; number <= last; number++) lines.add(number);
  }
  return lines;
}

/** Lines of the collapsed leading heading: the first non-blank line, if "# ", and blank lines after it. */
function collapsedLeadingLines(state: EditorState, active: Set<number>): number[] {
  const doc = state.doc;
  let number = 1;
  while (number <= doc.lines && doc.line(number).text.trim() === "") number++;
  if (number > doc.lines || !doc.line(number).text.startsWith("# ") || active.has(number)) return [];
  const lines = [number];
  for (number += 1; number <= doc.lines && doc.line(number).text.trim() === "" && !active.has(number); number++) lines.push(number);
  return lines;
}

function linkDecoration(link: PageLink): Decoration {
  const attributes: Record<string, string> = {};
  if (link.ref) attributes["data-ref"] = link.ref.id;
  else if (link.broken) attributes["data-broken"] = link.broken.text;
  return Decoration.mark({ class: link.ref ? "cm-page-link" : "cm-page-link cm-broken-link", attributes });
}

/** Code blocks: their lines hold no links. */
function inCodeBlock(state: EditorState, position: number): boolean {
  for (let node: SyntaxNode | null = syntaxTree(state).resolveInner(position, 1); node; node = node.parent) {
    if (node.name === "FencedCode" || node.name === "CodeBlock") return true;
  }
  return false;
}

/** The page links of the visible lines. */
export function visibleLinks(state: EditorState, ranges: readonly { from: number; to: number }[]): PageLink[] {
  const links: PageLink[] = [];
  for (const { from, to } of ranges) {
    for (let number = state.doc.lineAt(from).number; number <= state.doc.lineAt(to).number; number++) {
      const line = state.doc.line(number);
      if (line.text.includes("[[") && !inCodeBlock(state, line.from)) links.push(...pageLinksOfLine(line.text, line.from));
    }
  }
  return links;
}

export function previewDecorations(
  state: EditorState,
  ranges: readonly { from: number; to: number }[],
  links: PageLink[],
  options: PreviewOptions,
): DecorationSet {
  const doc = state.doc;
  const active = activeLines(state);
  const found: Range<Decoration>[] = [];
  const lineOf = (position: number) => doc.lineAt(position).number;
  const touchesActive = ({ from, to }: { from: number; to: number }) => {
    for (let number = lineOf(from); number <= lineOf(to); number++) if (active.has(number)) return true;
    return false;
  };
  const hideWithBlank = (from: number, to: number) => {
    const end = doc.sliceString(to, to + 1) === " " ? to + 1 : to;
    if (end > from) found.push(hidden.range(from, end));
  };

  if (options.hideLeadingH1) {
    for (const number of collapsedLeadingLines(state, active)) found.push(Decoration.line({ class: "cm-collapsed" }).range(doc.line(number).from));
  }

  const cards = new Set<number>();
  for (const { from, to } of ranges) {
    for (let number = lineOf(from); number <= lineOf(to); number++) {
      const line = doc.line(number);
      const id = attachmentIdOfLine(line.text);
      if (id === null) continue;
      cards.add(number);
      found.push(Decoration.replace({ widget: new AttachmentCard(id) }).range(line.from, line.to));
    }
  }

  const tree = syntaxTree(state);
  for (const { from, to } of ranges) {
    tree.iterate({
      from,
      to,
      enter: (ref) => {
        const node = ref.node;
        const name = node.name;
        if (cards.has(lineOf(node.from))) return false;
        const heading = /^ATXHeading([1-6])$/.exec(name);
        if (heading) {
          if (active.has(lineOf(node.from))) return false;
          found.push(Decoration.line({ class: `cm-heading cm-h${heading[1]}` }).range(doc.lineAt(node.from).from));
          for (let mark = node.firstChild; mark; mark = mark.nextSibling) {
            if (mark.name !== "HeaderMark") continue;
            if (mark.from === node.from) hideWithBlank(mark.from, mark.to);
            else found.push(hidden.range(doc.sliceString(mark.from - 1, mark.from) === " " ? mark.from - 1 : mark.from, mark.to));
          }
          return true;
        }
        if (name === "Blockquote") {
          const dim = !touchesActive(node);
          for (let number = lineOf(node.from); number <= lineOf(node.to); number++) {
            found.push(Decoration.line({ class: dim ? "cm-quote cm-quote-dim" : "cm-quote" }).range(doc.line(number).from));
          }
          return true;
        }
        if (name === "QuoteMark") {
          if (!active.has(lineOf(node.from))) hideWithBlank(node.from, node.to);
          return false;
        }
        if (name === "ListItem") {
          const mark = node.getChild("ListMark");
          const task = node.getChild("Task");
          const box = task?.getChild("TaskMarker");
          if (mark && task && box && !active.has(lineOf(mark.from))) {
            const checked = doc.sliceString(box.from + 1, box.from + 2).toLowerCase() === "x";
            const end = doc.sliceString(box.to, box.to + 1) === " " ? box.to + 1 : box.to;
            found.push(Decoration.replace({ widget: new TaskBox(checked) }).range(mark.from, end));
            if (checked && task.to > end) found.push(Decoration.mark({ class: "cm-task-done" }).range(end, task.to));
          } else if (mark) {
            found.push(Decoration.mark({ class: "cm-list-mark" }).range(mark.from, mark.to));
          }
          return true;
        }
        const style = INLINE_STYLES[name];
        if (style) {
          if (touchesActive(node)) return false;
          found.push(Decoration.mark({ class: style }).range(node.from, node.to));
          for (let mark = node.firstChild; mark; mark = mark.nextSibling) {
            if (mark.name === INLINE_MARKS[name]) found.push(hidden.range(mark.from, mark.to));
          }
          return name !== "InlineCode";
        }
        return true;
      },
    });
  }

  for (const link of links) {
    if (touchesActive(link)) continue;
    if (link.labelFrom > link.from) found.push(hidden.range(link.from, link.labelFrom));
    if (link.labelTo > link.labelFrom) found.push(linkDecoration(link).range(link.labelFrom, link.labelTo));
    if (link.to > link.labelTo) found.push(hidden.range(link.labelTo, link.to));
  }
  return Decoration.set(found, true);
}
