// Selecting a list's rows with the keys and the pointer: toggles, ranges from the anchor, select
// all, the rows a key reaches, and rows that leave the list.
import { describe, expect, it } from "vitest";
import { extendTo, NO_SELECTION, selectAll, selectRange, stepRow, toggleRow, visibleSelection, type ListSelection, type RowKey } from "../../src/notes/listSelection";

const rows = ["a", "b", "c", "d", "e"];
const picked = (selected: string[], anchor: string | null): ListSelection => ({ selected, anchor });

describe("selecting rows", () => {
  it.each([
    { why: "a toggle selects and anchors", next: () => toggleRow(NO_SELECTION, rows, "c"), is: picked(["c"], "c") },
    { why: "a toggle keeps display order", next: () => toggleRow(picked(["d"], "d"), rows, "b"), is: picked(["b", "d"], "b") },
    { why: "a second toggle unselects", next: () => toggleRow(picked(["b", "d"], "b"), rows, "d"), is: picked(["b"], "d") },
    { why: "a range runs from the anchor, either way", next: () => selectRange(picked(["d"], "d"), rows, "b", false), is: picked(["b", "c", "d"], "d") },
    { why: "a range replaces the selection", next: () => selectRange(picked(["a", "e"], "c"), rows, "d", false), is: picked(["c", "d"], "c") },
    { why: "an added range keeps the selection", next: () => selectRange(picked(["a", "e"], "c"), rows, "d", true), is: picked(["a", "c", "d", "e"], "c") },
    { why: "a range without anchor is the row", next: () => selectRange(NO_SELECTION, rows, "b", false), is: picked(["b"], "b") },
    { why: "select all", next: () => selectAll(rows), is: picked(rows, "a") },
    { why: "Shift with a key extends from the anchor", next: () => extendTo(picked(["b"], "b"), rows, "c", "d"), is: picked(["b", "c", "d"], "b") },
    { why: "Shift with a key starts from the row left", next: () => extendTo(NO_SELECTION, rows, "c", "b"), is: picked(["b", "c"], "c") },
    { why: "Shift back over the anchor shrinks the range", next: () => extendTo(picked(["b", "c", "d"], "b"), rows, "d", "a"), is: picked(["a", "b"], "b") },
    {
      why: "rows that left the list drop out, the anchor too",
      next: () => visibleSelection(picked(["a", "x", "c"], "x"), rows),
      is: picked(["a", "c"], null),
    },
    { why: "a toggle ignores rows that left", next: () => toggleRow(picked(["x", "a"], "x"), rows, "b"), is: picked(["a", "b"], "b") },
  ])("$why", ({ next, is }) => {
    expect(next()).toEqual(is);
  });
});

describe("moving between rows", () => {
  it.each([
    ["ArrowDown", null, "a"],
    ["ArrowUp", null, "e"],
    ["ArrowDown", "c", "d"],
    ["ArrowDown", "e", "e"],
    ["ArrowUp", "a", "a"],
    ["Home", "c", "a"],
    ["End", "b", "e"],
  ] as [RowKey, string | null, string][])("%s from %s reaches %s", (key, from, to) => {
    expect(stepRow(rows, from, key)).toBe(to);
  });

  it("reaches nothing in an empty list", () => {
    expect(stepRow([], null, "Home")).toBeNull();
  });
});
