import { describe, expect, it } from "vitest";
import { UndoHistory } from "../../src/core/undoHistory";

describe("UndoHistory", () => {
  it("empties the redo list when a new entry arrives", () => {
    const history = new UndoHistory();
    ["a", "b", "c"].forEach((tx) => history.push(tx));
    history.popUndo();
    history.popUndo();
    expect(history.popRedo()).toBe("b");
    history.push("d");
    expect(history.popRedo()).toBeUndefined();
    expect(history.top()).toBe("d");
  });

  it("keeps the newest 100 entries", () => {
    const history = new UndoHistory();
    for (let index = 1; index <= 101; index += 1) history.push(`tx${index}`);
    expect(history.takeTo("tx1")).toEqual([]);
    expect(history.takeTo("tx2")).toHaveLength(100);
  });

  it("takes an entry and every newer one, newest first, and raises the version", () => {
    const history = new UndoHistory();
    ["a", "b", "c"].forEach((tx) => history.push(tx));
    const before = history.stackVersion.value;
    expect(history.takeTo("b")).toEqual(["c", "b"]);
    expect(history.stackVersion.value).toBe(before + 1);
    expect(history.isTop("a")).toBe(true);
    expect(history.popRedo()).toBe("b");
  });
});
