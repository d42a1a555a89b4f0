// Attachment lines are edited only whole: typing at their edges starts a new line, and edits that
// would leave a marker inside other text are refused.
import { beforeAll, describe, expect, it } from "vitest";
import { EditorState, type TransactionSpec } from "@codemirror/state";
import { attachmentEdit, attachmentLineFilter } from "../../../src/notes/editor/attachmentLines";
import { startRealStore } from "../../support/realStore";

beforeAll(async () => {
  await startRealStore();
});

const MARKER = "![[kelda-attachment:file-1]]";
const DOC = `Before\n${MARKER}\nAfter`;
const START = DOC.indexOf(MARKER);
const END = START + MARKER.length;

function edited(edit: TransactionSpec, doc = DOC, cursor = 0): { doc: string; cursor: number } {
  const state = EditorState.create({ doc, selection: { anchor: cursor }, extensions: [attachmentLineFilter] }).update(edit).state;
  return { doc: state.doc.toString(), cursor: state.selection.main.head };
}

describe("attachment line edits", () => {
  it.each([
    ["typing at its end", { changes: { from: END, insert: "x" }, selection: { anchor: END + 1 } }, `Before\n${MARKER}\nx\nAfter`],
    ["typing at its start", { changes: { from: START, insert: "x" }, selection: { anchor: START + 1 } }, `Before\nx\n${MARKER}\nAfter`],
    ["a new line at its end", { changes: { from: END, insert: "\n" } }, `Before\n${MARKER}\n\nAfter`],
    ["removing the whole line", { changes: { from: START - 1, to: END } }, "Before\nAfter"],
    ["typing elsewhere", { changes: { from: 0, insert: "Just " } }, `Just Before\n${MARKER}\nAfter`],
  ])("%s", (_name, edit, expected) => {
    expect(edited(edit).doc).toBe(expected);
  });

  it("puts the caret after the typed letter on its new line", () => {
    const after = edited({ changes: { from: END, insert: "x" }, selection: { anchor: END + 1 } }, DOC, END);
    expect(after.doc.slice(0, after.cursor)).toBe(`Before\n${MARKER}\nx`);
  });

  it.each([
    ["joining the next line to it", { changes: { from: END, to: END + 1 } }],
    ["joining it to the line before", { changes: { from: START - 1, to: START } }],
    ["deleting part of the marker", { changes: { from: END - 1, to: END } }],
    ["pasting a marker inside a sentence", { changes: { from: 3, insert: MARKER } }],
  ])("refuses %s", (_name, edit) => {
    expect(edited(edit).doc).toBe(DOC);
  });

  it("lets a line that already held a marker in its text be edited, and attachment moves pass", () => {
    const stray = `see ${MARKER} here`;
    expect(edited({ changes: { from: 0, insert: "I " } }, stray).doc).toBe(`I ${stray}`);
    expect(edited({ changes: { from: END, to: END + 1 }, annotations: attachmentEdit.of(true) }).doc).toBe(`Before\n${MARKER}After`);
  });
});
