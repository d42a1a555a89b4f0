// The rail's stored order: tolerant reading, drawing with the tools that exist, and moves.
import { describe, expect, it } from "vitest";
import { DEFAULT_RAIL, drawnRail, moveTool, readRailOrder, type RailMove, type RailOrder } from "../../../src/shell/workspace/railOrder";

describe("reading the stored rail order", () => {
  it.each([
    { stored: undefined, read: DEFAULT_RAIL, why: "nothing stored" },
    { stored: "top", read: DEFAULT_RAIL, why: "not an object" },
    { stored: { top: ["search"], bottom: {} }, read: DEFAULT_RAIL, why: "an area that is not a list" },
    {
      stored: { top: ["files", "search", "recent"], bottom: ["bookmarks", "lock", "settings", "theme"] },
      read: { top: ["files", "new-tab", "search", "recent"], bottom: ["bookmarks", "lock", "settings", "theme"] },
      why: "only new-tab missing: it goes before search",
    },
    {
      stored: { top: ["files", "recent"], bottom: ["theme", "search", "bookmarks", "settings", "lock"] },
      read: { top: ["files", "recent"], bottom: ["theme", "new-tab", "search", "bookmarks", "settings", "lock"] },
      why: "new-tab missing with search at the bottom",
    },
    {
      stored: { top: ["new-tab", "search", "recent", "bookmarks", "files", "files"], bottom: ["theme", "settings", "lock"] },
      read: DEFAULT_RAIL,
      why: "a tool listed twice",
    },
    { stored: { top: ["new-tab", "search", "recent", "files"], bottom: ["theme", "settings", "lock"] }, read: DEFAULT_RAIL, why: "bookmarks missing" },
    {
      stored: { top: ["new-tab", "search", "recent", "bookmarks", "files", "calendar"], bottom: ["theme", "settings", "lock"] },
      read: DEFAULT_RAIL,
      why: "an unknown tool",
    },
    { stored: { top: ["new-tab", "search", "recent", "bookmarks", 5], bottom: ["theme", "settings", "lock"] }, read: DEFAULT_RAIL, why: "a number" },
    {
      stored: { top: ["lock", "files"], bottom: ["theme", "settings", "new-tab", "search", "recent", "bookmarks"] },
      read: { top: ["lock", "files"], bottom: ["theme", "settings", "new-tab", "search", "recent", "bookmarks"] },
      why: "every tool once, in any place",
    },
  ])("$why", ({ stored, read }) => {
    expect(readRailOrder(stored)).toEqual(read);
  });
});

const withoutBookmarks = (tool: string) => tool !== "bookmarks";

describe("drawing the rail", () => {
  it("skips the tools nobody provides and keeps the lock last at the bottom", () => {
    const order = { top: ["lock", "files", "bookmarks"], bottom: ["theme", "settings", "new-tab", "search", "recent"] };
    expect(drawnRail(order, withoutBookmarks)).toEqual({ top: ["files"], bottom: ["theme", "settings", "new-tab", "search", "recent", "lock"] });
  });
});

describe("moving a tool", () => {
  it.each([
    { tool: "search", move: "up", top: ["search", "new-tab", "recent", "bookmarks", "files"], bottom: ["theme", "settings", "lock"] },
    { tool: "new-tab", move: "up", refused: "Already first." },
    { tool: "recent", move: "down", top: ["new-tab", "search", "bookmarks", "files", "recent"], bottom: ["theme", "settings", "lock"] },
    { tool: "files", move: "down", refused: "Already last." },
    { tool: "settings", move: "down", refused: "Already last." },
    { tool: "theme", move: "down", top: ["new-tab", "search", "recent", "bookmarks", "files"], bottom: ["settings", "theme", "lock"] },
    { tool: "search", move: "other-area", top: ["new-tab", "recent", "bookmarks", "files"], bottom: ["theme", "settings", "search", "lock"] },
    { tool: "settings", move: "other-area", top: ["new-tab", "search", "recent", "bookmarks", "files", "settings"], bottom: ["theme", "lock"] },
  ] as { tool: string; move: RailMove; top?: string[]; bottom?: string[]; refused?: string }[])("$tool $move", ({ tool, move, top, bottom, refused }) => {
    const moved = moveTool(DEFAULT_RAIL, withoutBookmarks, tool, move);
    expect(moved).toEqual(refused ? { refused } : { top, bottom });
  });

  it("steps past a tool nobody provides as if it were not there, and draws a moved tool before the lock", () => {
    const moved = moveTool(DEFAULT_RAIL, withoutBookmarks, "recent", "down") as RailOrder;
    expect(drawnRail(moved, withoutBookmarks).top).toEqual(["new-tab", "search", "files", "recent"]);
    const down = moveTool(DEFAULT_RAIL, withoutBookmarks, "search", "other-area") as RailOrder;
    expect(drawnRail(down, withoutBookmarks).bottom).toEqual(["theme", "settings", "search", "lock"]);
  });
});
