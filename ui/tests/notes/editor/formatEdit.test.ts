import { EditorState } from "@codemirror/state";
import { describe, expect, it } from "vitest";
import { formatEdit, minimalChange, minimalChanges, type TextChange } from "../../../src/notes/editor/tools/formatEdit";

function applied(before: string, changes: TextChange[]): string {
  return EditorState.create({ doc: before }).update({ changes }).state.doc.toString();
}

describe("the smallest edit between two texts", () => {
  it.each([
    ["a changed word", "a bold word", "a cold word", [{ from: 2, to: 3, insert: "c" }]],
    ["equal", "same", "same", [{ from: 4, to: 4, insert: "" }]],
    ["repeated characters", "aaa", "aaaa", [{ from: 3, to: 3, insert: "a" }]],
    // Markers put around or taken from a kept middle: two changes, the middle untouched.
    ["wrap", "a bold word", "a **bold** word", [{ from: 2, to: 2, insert: "**" }, { from: 6, to: 6, insert: "**" }]],
    ["unwrap", "a **bold** word", "a bold word", [{ from: 2, to: 4, insert: "" }, { from: 8, to: 10, insert: "" }]],
    ["marker before only", "one", "- one", [{ from: 0, to: 0, insert: "- " }]],
    ["markers of two lines", "one\ntwo", "- one\n- two", [{ from: 0, to: 0, insert: "- " }, { from: 4, to: 4, insert: "- " }]],
    ["markers of three lines", "a\nb\nc", "- a\n- b\n- c", [{ from: 0, to: 4, insert: "- a\n- b\n- " }]],
    // "😀" and "😁" share their first unit: the edit takes the whole character.
    ["two-unit character", "x😀y", "x😁y", [{ from: 1, to: 3, insert: "😁" }]],
    ["two-unit character at the end", "😀", "😁", [{ from: 0, to: 2, insert: "😁" }]],
    ["shared low unit", "a😀", "a😀😀", [{ from: 3, to: 3, insert: "😀" }]],
  ])("%s", (_name, before, after, changes) => {
    const made = minimalChanges(before, after);
    expect(made).toEqual(changes);
    expect(applied(before, made)).toBe(after);
  });

  it("is one replacement between the common start and end", () => {
    expect(minimalChange("a **bold** word", "a bold word")).toEqual({ from: 2, to: 10, insert: "bold" });
  });
});

describe("applying a formatting answer to an editor state", () => {
  it("gives the answer's text and selection and leaves the wrapped word and the text after it in place", () => {
    const before = "intro\nmake this bold\noutro";
    const state = EditorState.create({ doc: before, selection: { anchor: 11, head: 15 } });
    const { changes, selection } = formatEdit(before, { text: "intro\nmake **this** bold\noutro", from: 13, to: 17 });
    const transaction = state.update({ changes, selection });
    expect(transaction.state.doc.toString()).toBe("intro\nmake **this** bold\noutro");
    expect(transaction.state.selection.main).toMatchObject({ from: 13, to: 17 });
    // A mark inside "this" stays on the same letter; one in "outro" moves by the four inserted units.
    expect(transaction.changes.mapPos(12)).toBe(14);
    expect(transaction.changes.mapPos(before.indexOf("outro"))).toBe(before.indexOf("outro") + 4);
  });
});
