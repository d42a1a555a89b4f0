// Tab widths and the resizable areas' sizes.
import { describe, expect, it } from "vitest";
import { tabLook, tabWidth } from "../../../src/shell/workspace/tabWidth";
import { areaSize, keyArea, readStoredArea, releaseArea, secondPaneWidth, treeWidth, type AreaKey, type SeparatorKey, type StoredArea } from "../../../src/shell/workspace/areaSizes";

describe("tab width", () => {
  it.each([
    { count: 0, room: 500, width: 148 },
    { count: 2, room: 1000, width: 148 },
    { count: 4, room: 412, width: 100 },
    { count: 5, room: 300, width: 56.8 },
    { count: 30, room: 400, width: 40 },
    { count: 3, room: 20, width: 28 },
    { count: 3, room: 35, width: 35 },
  ])("$count tabs in $room px are $width px wide", ({ count, room, width }) => {
    expect(tabWidth(count, room)).toBeCloseTo(width);
  });

  it.each([
    [148, "full"],
    [100, "full"],
    [99, "compact"],
    [64, "compact"],
    [63.9, "icon"],
  ] as const)("a %d px tab looks %s", (width, look) => {
    expect(tabLook(width)).toBe(look);
  });
});

describe("area sizes", () => {
  it.each([
    { key: "tree", stored: undefined, live: undefined, size: 280 },
    { key: "tree", stored: { size: 300 }, live: undefined, size: 300 },
    { key: "tree", stored: { size: 300, collapsed: true }, live: undefined, size: null },
    { key: "tree", stored: { size: 300, collapsed: true }, live: 150, size: 150 },
    { key: "terminal", stored: { size: 0.5 }, live: undefined, size: 600 },
    { key: "sheet", stored: undefined, live: undefined, size: 480 },
  ] as { key: AreaKey; stored?: StoredArea; live?: number; size: number | null }[])("$key with $stored and a drag at $live is $size", ({ key, stored, live, size }) => {
    expect(areaSize(key, stored, 1200, live)).toBe(size);
  });

  it.each([
    { key: "tree", stored: { size: 300 }, at: 120, next: { size: 300, collapsed: true } },
    { key: "tree", stored: { size: 300, collapsed: true }, at: 100, next: { size: 300, collapsed: true } },
    { key: "tree", stored: { size: 300, collapsed: true }, at: 190, next: { size: 200 } },
    { key: "tree", stored: undefined, at: 900, next: { size: 420 } },
    { key: "sheet", stored: undefined, at: 100, next: { size: 380 } },
    { key: "todoLane", stored: undefined, at: 900, next: { size: 600 } },
    { key: "terminal", stored: undefined, at: 1000, next: { size: 0.7 } },
  ] as { key: AreaKey; stored?: StoredArea; at: number; next: StoredArea }[])("releasing $key at $at stores $next", ({ key, stored, at, next }) => {
    expect(releaseArea(key, stored, at, 1200)).toEqual(next);
  });

  it.each([
    { key: "tree", stored: undefined, pressed: "ArrowRight", shift: false, next: { size: 296 } },
    { key: "tree", stored: undefined, pressed: "ArrowLeft", shift: true, next: { size: 216 } },
    { key: "sheet", stored: undefined, pressed: "ArrowLeft", shift: false, next: { size: 496 } },
    { key: "tree", stored: { size: 210 }, pressed: "ArrowLeft", shift: true, next: { size: 200 } },
    { key: "tree", stored: undefined, pressed: "Home", shift: false, next: { size: 200 } },
    { key: "sheet", stored: undefined, pressed: "End", shift: false, next: { size: 720 } },
    { key: "tree", stored: { size: 250 }, pressed: "Enter", shift: false, next: { size: 250, collapsed: true } },
    { key: "tree", stored: { size: 250, collapsed: true }, pressed: "Enter", shift: false, next: { size: 250 } },
    { key: "sheet", stored: { size: 600 }, pressed: "Enter", shift: false, next: undefined },
  ] as { key: AreaKey; stored?: StoredArea; pressed: SeparatorKey; shift: boolean; next?: StoredArea }[])(
    "$pressed (shift $shift) on $key's separator stores $next",
    ({ key, stored, pressed, shift, next }) => {
      expect(keyArea(key, stored, pressed, shift, 1200)).toEqual(next);
    },
  );

  it.each([
    [{ size: 300 }, { size: 300 }],
    [{ size: 300, collapsed: true }, { size: 300, collapsed: true }],
    [{ size: "wide" }, undefined],
    [{ size: -4 }, undefined],
    [null, undefined],
    [[1], undefined],
  ])("reads %j as %j", (value, stored) => {
    expect(readStoredArea(value)).toEqual(stored);
  });

  it.each([
    { wanted: 280, window: 1200, tree: 280 },
    { wanted: 280, window: 700, tree: 220 },
    { wanted: 280, window: 500, tree: 200 },
    { wanted: null, window: 1200, tree: 200 },
  ])("the entries sidebar wanting $wanted in $window px is $tree px", ({ wanted, window, tree }) => {
    expect(treeWidth(wanted, window)).toBe(tree);
  });

  it.each([
    { wanted: 480, window: 1400, sidebar: 280, width: 480 },
    { wanted: 700, window: 1200, sidebar: 280, width: 600 },
    { wanted: 700, window: 1200, sidebar: 0, width: 700 },
    { wanted: null, window: 800, sidebar: 280, width: 300 },
  ])("the second pane wanting $wanted in $window px beside $sidebar px is $width px", ({ wanted, window, sidebar, width }) => {
    expect(secondPaneWidth(wanted, window, sidebar)).toBe(width);
  });
});
