// A side pane's history: visits, Back and Forward with skipped entries, the limit of 100.
import { describe, expect, it } from "vitest";
import { EMPTY_HISTORY, stepHistory, visit, type PaneHistory } from "../../../src/shell/workspace/paneHistory";

const visited = (...ids: string[]) => ids.reduce<PaneHistory>(visit, EMPTY_HISTORY);

describe("a side pane's history", () => {
  it("follows visits, ignoring the shown entry again and dropping what lay ahead", () => {
    expect(visited("a", "b", "b")).toEqual({ entries: ["a", "b"], index: 1 });
    const back = stepHistory(visited("a", "b", "c"), -1, () => false)!;
    expect(visit(back.history, "d")).toEqual({ entries: ["a", "b", "d"], index: 2 });
  });

  it("keeps the last 100 entries", () => {
    const long = visited(...Array.from({ length: 105 }, (_, index) => `e${index}`));
    expect(long.entries.length).toBe(100);
    expect(long.entries[0]).toBe("e5");
    expect(long.index).toBe(99);
  });

  it.each([
    { name: "back one", by: -1, skip: [], id: "b", index: 1 },
    { name: "back past entries shown elsewhere or archived", by: -1, skip: ["b"], id: "a", index: 0 },
    { name: "nowhere back when all are skipped", by: -1, skip: ["a", "b"], id: null, index: null },
    { name: "nowhere forward at the end", by: 1, skip: [], id: null, index: null },
  ] as { name: string; by: -1 | 1; skip: string[]; id: string | null; index: number | null }[])("steps $name", ({ by, skip, id, index }) => {
    const step = stepHistory(visited("a", "b", "c"), by, (each) => skip.includes(each));
    expect(step?.id ?? null).toBe(id);
    expect(step?.history.index ?? null).toBe(index);
  });

  it("walks forward again after going back", () => {
    const back = stepHistory(visited("a", "b", "c"), -1, () => false)!;
    expect(stepHistory(back.history, 1, () => false)).toEqual({ history: { entries: ["a", "b", "c"], index: 2 }, id: "c" });
  });
});
