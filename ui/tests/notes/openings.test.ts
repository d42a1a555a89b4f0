// Recording openings: the recent list (front, 20 kept, no duplicates) and the usage counts (up to
// 50), with malformed stored values read as nothing stored.
import { beforeEach, describe, expect, it } from "vitest";
import { readRecent, readUsage, recordOpening } from "../../src/notes/openings";
import { getPref, initPrefs } from "../../src/shell/preferences";

const ids = (count: number) => Array.from({ length: count }, (_, at) => `note:${at}`);

describe("reading what was stored", () => {
  it.each([
    { stored: undefined, recent: [] },
    { stored: "note:a", recent: [] },
    { stored: ["note:a", 4], recent: [] },
    { stored: ids(101), recent: [] },
    { stored: ids(30), recent: ids(30) },
  ])("recent $stored", ({ stored, recent }) => {
    expect(readRecent(stored)).toEqual(recent);
  });

  it.each([
    { stored: null, usage: {} },
    { stored: [3], usage: {} },
    { stored: { "note:a": 2, "note:b": "3" }, usage: {} },
    { stored: { "note:a": Infinity }, usage: {} },
    { stored: { "note:a": 2 }, usage: { "note:a": 2 } },
  ])("usage $stored", ({ stored, usage }) => {
    expect(readUsage(stored)).toEqual(usage);
  });
});

describe("recording an opening", () => {
  beforeEach(() => initPrefs({}, null));

  it("moves the id to the front once and counts it", () => {
    initPrefs({ recent: ["note:a", "note:b", "note:c"], usage: { "note:b": 4 } }, null);
    recordOpening("note:b");
    expect(getPref("recent")).toEqual(["note:b", "note:a", "note:c"]);
    expect(getPref("usage")).toEqual({ "note:b": 5 });
  });

  it("keeps 20 recent ids and counts up to 50", () => {
    initPrefs({ recent: ids(30), usage: { "note:new": 50 } }, null);
    recordOpening("note:new");
    expect(getPref("recent")).toEqual(["note:new", ...ids(19)]);
    expect(getPref("usage")).toEqual({ "note:new": 50 });
  });

  it("starts again from malformed values", () => {
    initPrefs({ recent: [1, 2], usage: { "note:a": "many" } }, null);
    recordOpening("note:a");
    expect(getPref("recent")).toEqual(["note:a"]);
    expect(getPref("usage")).toEqual({ "note:a": 1 });
  });
});
