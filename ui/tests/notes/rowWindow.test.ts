// Drawing only the sidebar rows in view: the rows of the view and six more on each side.
import { describe, expect, it } from "vitest";
import { rowsInView } from "../../src/notes/sidebar/rowWindow";

describe("the rows drawn", () => {
  it.each([
    { top: 0, height: 480, count: 20000, first: 0, last: 16 },
    { top: 4800, height: 480, count: 20000, first: 94, last: 116 },
    { top: 4810, height: 480, count: 20000, first: 94, last: 117 },
    { top: 0, height: 480, count: 3, first: 0, last: 3 },
    { top: 960000, height: 480, count: 20000, first: 19994, last: 20000 },
    { top: 0, height: 0, count: 0, first: 0, last: 0 },
  ])("at $top px in a $height px view of $count rows: $first to $last", ({ top, height, count, first, last }) => {
    expect(rowsInView(top, height, count)).toEqual({ first, last });
  });
});
