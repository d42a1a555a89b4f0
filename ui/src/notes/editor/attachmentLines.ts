// Attachment lines in the editor: a line holding only "![[kelda-attachment:<id>]]" is edited whole.
// Typing right at its start or end puts a line break in first, and an edit that would leave a
// marker inside other text is refused. Moving an attachment or inserting a drawing marks its
// transaction with `attachmentEdit` and passes unchanged.
import { Annotation, ChangeSet, EditorState, type ChangeSpec, type Text, Transaction } from "@codemirror/state";
import { ask } from "../../core/coreQuery";

const MARKER = "![[kelda-attachment:";

/** Marks a transaction that places or moves attachment lines itself. */
export const attachmentEdit = Annotation.define<boolean>();

/** The attachment id of a line, when the core reads the line as an attachment line. */
export function attachmentIdOfLine(line: string): string | null {
  if (!line.includes(MARKER)) return null;
  const blocks = ask<Array<{ t: string; id?: string }>>("note.blocks", { text: line });
  return blocks.length === 1 && blocks[0].t === "attachment" ? (blocks[0].id ?? null) : null;
}

/** The lines of `doc` that the ranges touch and that hold a marker inside other text. */
function strayMarkers(doc: Text, ranges: Array<[number, number]>): number {
  const lines = new Set<number>();
  for (const [from, to] of ranges) {
    for (let number = doc.lineAt(from).number; number <= doc.lineAt(to).number; number++) lines.add(number);
  }
  let stray = 0;
  for (const number of lines) {
    const text = doc.line(number).text;
    if (text.includes(MARKER) && attachmentIdOfLine(text) === null) stray++;
  }
  return stray;
}

/** Text typed right at the start or end of an attachment line gets its own line. */
function keepLinesAlone(tr: Transaction): { changes: ChangeSet; adjusted: boolean } {
  const doc = tr.startState.doc;
  const parts: ChangeSpec[] = [];
  let adjusted = false;
  tr.changes.iterChanges((fromA, toA, _fromB, _toB, inserted) => {
    let insert = inserted.toString();
    if (fromA === toA && insert !== "") {
      const line = doc.lineAt(fromA);
      if (attachmentIdOfLine(line.text) !== null) {
        if (fromA === line.to && !insert.startsWith("\n")) {
          insert = `\n${insert}`;
          adjusted = true;
        } else if (fromA === line.from && !insert.endsWith("\n")) {
          insert = `${insert}\n`;
          adjusted = true;
        }
      }
    }
    parts.push({ from: fromA, to: toA, insert });
  });
  return { changes: adjusted ? ChangeSet.of(parts, doc.length) : tr.changes, adjusted };
}

export const attachmentLineFilter = EditorState.transactionFilter.of((tr) => {
  if (!tr.docChanged || tr.annotation(attachmentEdit)) return tr;
  const { changes, adjusted } = keepLinesAlone(tr);
  const before: Array<[number, number]> = [];
  const after: Array<[number, number]> = [];
  changes.iterChangedRanges((fromA, toA, fromB, toB) => {
    before.push([fromA, toA]);
    after.push([fromB, toB]);
  });
  if (strayMarkers(changes.apply(tr.startState.doc), after) > strayMarkers(tr.startState.doc, before)) return [];
  if (!adjusted) return tr;
  const userEvent = tr.annotation(Transaction.userEvent);
  return {
    changes,
    selection: tr.startState.selection.map(changes, 1),
    effects: tr.effects,
    scrollIntoView: tr.scrollIntoView,
    annotations: userEvent ? Transaction.userEvent.of(userEvent) : [],
  };
});
