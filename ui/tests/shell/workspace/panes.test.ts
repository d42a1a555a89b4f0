// The tabs and panes over plain state: every operation, where pane 1 goes and every refusal.
import { describe, expect, it } from "vitest";
import {
  addPane,
  addPanesUpToThree,
  applyLayout,
  closeOtherPanes,
  closePane,
  closeTab,
  closeTabs,
  followLocation,
  forgetTabs,
  groupsOf,
  initialPanes,
  moveTab,
  newPaneRefusal,
  newTab,
  openInPane,
  openNewPaneRefusal,
  reorder,
  shiftedOrder,
  shownEntry,
  sidePaneRefusal,
  stepTab,
  togglePin,
  toggleSplit,
  type CloseMode,
  type Group,
  type MoveTarget,
  type Outcome,
  type PaneState,
} from "../../../src/shell/workspace/panes";

const E1 = "note:empty-1";
const E2 = "note:empty-2";

/** A state of panes written as "a b* | c*": tabs per pane, the shown one starred. */
function panes(layout: string, pinned: string[] = [], activePane = 1): PaneState {
  const groups: Group[] = layout.split("|").map((part) => {
    const words = part.trim().split(/\s+/).filter(Boolean);
    const ids = words.map((word) => word.replace("*", ""));
    const active = words.find((word) => word.endsWith("*"))?.replace("*", "") ?? null;
    return { ids, active };
  });
  const start = { ...initialPanes([], pinned), pinned, emptyTabs: groups.flatMap((group) => group.ids).filter((id) => id.startsWith("note:empty-")) };
  const made = applyLayout(start, groups, activePane);
  if (!("state" in made)) throw new Error(made.refused);
  return made.state;
}

/** The state written back in the same form. */
function written(state: PaneState): string {
  return groupsOf(state)
    .map((group) => group.ids.map((id) => (id === group.active ? `${id}*` : id)).join(" "))
    .join(" | ");
}

function after(outcome: Outcome): { layout: string; go?: unknown; active: number; announce?: string } {
  if (!("state" in outcome)) throw new Error(`refused: ${outcome.refused}`);
  return { layout: written(outcome.state), go: outcome.go, active: outcome.state.activePane, announce: outcome.announce };
}

function refusal(outcome: Outcome): string {
  return "refused" in outcome ? outcome.refused : "";
}

describe("the state table", () => {
  it("keeps open tabs, side lists, side entries, blank and empty tabs consistent", () => {
    const state = panes(`a* b | c* ${E1} | ${E2}*`, ["b"]);
    expect(state).toEqual({
      openTabs: ["a", "b", "c", E1, E2],
      pane2Tabs: ["c", E1],
      pane3Tabs: [E2],
      pane1: "a",
      pane2: "c",
      pane3: E2,
      blankTabs: [null, null, E2],
      emptyTabs: [E1, E2],
      activePane: 1,
      pinned: ["b"],
    });
    expect([1, 2, 3].map((pane) => shownEntry(state, pane as 1 | 2 | 3))).toEqual(["a", "c", null]);
  });
});

describe("opening a tab or an entry in a pane", () => {
  it.each([
    { name: "pane 1 goes to the entry's route", start: "a* b", pane: 1, id: "b", layout: "a* b", go: { entry: "b" } },
    { name: "pane 1 shows its empty tab without leaving the route", start: `a* ${E1}`, pane: 1, id: E1, layout: `a ${E1}*`, go: undefined },
    { name: "a side pane takes an entry from pane 1's tabs", start: "a* b | c*", pane: 2, id: "b", layout: "a* | c b*", go: undefined },
    { name: "a side pane takes an entry from the other side pane", start: "a* | c* | d* e", pane: 2, id: "e", layout: "a* | c e* | d*", go: undefined },
    { name: "a new entry takes the place of a side pane's empty tab", start: `a* | c ${E1}*`, pane: 2, id: "z", layout: "a* | c z*", go: undefined },
    { name: "selecting a tab keeps the empty tab pane 1 showed", start: `a b ${E1}*`, pane: 1, id: "a", layout: `a b ${E1}`, go: { entry: "a" } },
    { name: "an open entry chosen in pane 1's empty tab closes it", start: `a b ${E1}*`, pane: 1, id: "a", fromEmptyTab: true, layout: "a b", go: { entry: "a" } },
    { name: "an open entry chosen in a side pane's empty tab takes its place", start: `a* b | c ${E1}*`, pane: 2, id: "b", fromEmptyTab: true, layout: "a* | c b*", go: undefined },
  ])("$name", ({ start, pane, id, fromEmptyTab, layout, go }) => {
    const outcome = after(openInPane(panes(start), pane as 1 | 2 | 3, id, fromEmptyTab));
    expect(outcome.layout).toBe(layout);
    expect(outcome.go).toEqual(go);
    expect(outcome.active).toBe(pane);
  });

  it("replaces pane 1's empty tab when the location opens an entry that was not a tab", () => {
    const shown = openInPane(panes(`a* ${E1}`), 1, E1);
    if (!("state" in shown)) throw new Error("refused");
    const opened = followLocation(shown.state, "z", false);
    expect(written(opened)).toBe("a z*");
    expect(opened.emptyTabs).toEqual([]);
  });

  it("refuses an entry another pane shows", () => {
    expect(refusal(openInPane(panes("a* | c*"), 2, "a"))).toBe("This note is already visible in another pane.");
    expect(refusal(openInPane(panes("a* | c* | d*"), 3, "c"))).toBe("This note is already visible in another pane.");
  });
});

describe("the location keeps the panes consistent", () => {
  it.each([
    { name: "an entry shown in pane 2 leaves it for the last of its tabs", start: "a* | b c*", entry: "c", layout: "a c* | b*" },
    { name: "pane 3 moves into pane 2 when pane 2 had only that entry", start: "a* | b* | d*", entry: "b", layout: "a b* | d*" },
    { name: "pane 3 closes when it had only that entry", start: "a* | b* | d*", entry: "d", layout: "a d* | b*" },
    { name: "a new entry joins pane 1's tabs", start: "a*", entry: "z", layout: "a z*" },
  ])("$name", ({ start, entry, layout }) => {
    expect(written(followLocation(panes(start), entry, false))).toBe(layout);
  });

  it("leaves an archived entry where it is and shows it in pane 1", () => {
    const state = followLocation(panes("a* | b*"), "b", true);
    expect(state.pane2Tabs).toEqual(["b"]);
    expect(state.pane1).toBe("b");
  });
});

describe("new and closed tabs", () => {
  it("makes a new empty tab in the pane and shows it there", () => {
    const outcome = newTab(panes("a* | b*"), 2, E1);
    expect(after(outcome)).toMatchObject({ layout: `a* | b ${E1}*`, active: 2 });
    expect("state" in outcome && outcome.state.emptyTabs).toEqual([E1]);
  });

  it.each([
    { name: "the tab at the same position is shown", start: "a b* c", id: "b", layout: "a c*", go: { entry: "c" } },
    { name: "the last tab is shown when the closed one was last", start: "a b c*", id: "c", layout: "a b*", go: { entry: "b" } },
    { name: "a tab not shown just goes", start: "a b* c", id: "a", layout: "b* c", go: undefined },
    { name: "pane 1's last tab goes to the entries list", start: "a* | b*", id: "a", layout: " | b*", go: { list: true } },
    { name: "pane 2's last tab moves pane 3 into its place", start: "a* | b* | c*", id: "b", layout: "a* | c*", go: undefined },
    { name: "pane 3's last tab closes pane 3", start: "a* | b* | c*", id: "c", layout: "a* | b*", go: undefined },
    { name: "an empty tab shown in pane 1", start: `a ${E1}*`, id: E1, layout: "a*", go: { entry: "a" } },
  ])("$name", ({ start, id, layout, go }) => {
    const outcome = after(closeTab(panes(start), id));
    expect(outcome.layout).toBe(layout);
    expect(outcome.go).toEqual(go);
  });

  it("refuses a pinned tab and changes nothing", () => {
    expect(refusal(closeTab(panes("a* b", ["a"]), "a"))).toBe("Unpin this tab before closing it.");
  });

  it.each([
    { mode: "others", start: "p a b* c", layout: "p b*", pinned: ["p"] },
    { mode: "right", start: "p a b* c d", layout: "p a b*", pinned: ["p"] },
    { mode: "unpinned", start: "p a b* c", layout: "p*", pinned: ["p"] },
  ] as { mode: CloseMode; start: string; layout: string; pinned: string[] }[])("closes $mode tabs, keeping pinned ones", ({ mode, start, layout, pinned }) => {
    expect(after(closeTabs(panes(start, pinned), 1, mode, E1)).layout).toBe(layout);
  });

  it("removes a pane left without tabs and makes one empty tab when none remain", () => {
    expect(after(closeTabs(panes("a* | b* c", [], 2), 2, "unpinned", E1))).toMatchObject({ layout: "a*", active: 1 });
    const none = closeTabs(panes("a* b"), 1, "unpinned", E1);
    expect(after(none)).toMatchObject({ layout: `${E1}*` });
    expect("state" in none && none.state.blankTabs[0]).toBe(E1);
  });

  it.each([
    { mode: "others", start: "a*", pinned: [], reason: "No other unpinned tabs." },
    { mode: "others", start: "a b", pinned: [], reason: "No active note tab." },
    { mode: "right", start: "a b*", pinned: [], reason: "No unpinned tabs to the right." },
    { mode: "right", start: "a* p", pinned: ["p"], reason: "No unpinned tabs to the right." },
    { mode: "unpinned", start: "p* q", pinned: ["p", "q"], reason: "No unpinned tabs." },
  ] as { mode: CloseMode; start: string; pinned: string[]; reason: string }[])("disables closing $mode in $start with “$reason”", ({ mode, start, pinned, reason }) => {
    expect(refusal(closeTabs(panes(start, pinned), 1, mode, E1))).toBe(reason);
  });
});

describe("panes", () => {
  it.each([
    { name: "pane 2's tabs join pane 1", start: "a* | b* c", pane: 2, layout: "a* b c", go: undefined },
    { name: "pane 1's tabs join pane 2", start: "a* | b* c", pane: 1, layout: "b* c a", go: { entry: "b" } },
    { name: "pane 3's tabs join pane 1 and pane 2 stays", start: "a* | b* | c*", pane: 3, layout: "a* c | b*", go: undefined },
  ])("closing: $name", ({ start, pane, layout, go }) => {
    const outcome = after(closePane(panes(start), pane as 1 | 2 | 3));
    expect(outcome.layout).toBe(layout);
    expect(outcome.go).toEqual(go);
  });

  it("closes the other panes into one with the pane's active tab", () => {
    expect(after(closeOtherPanes(panes("a* | b* c | d*"), 2))).toMatchObject({ layout: "a b* c d", go: { entry: "b" } });
  });

  it.each([
    { name: "the first open tab no pane shows", start: "a* b", given: undefined, layout: "a* | b*" },
    { name: "the first journal entry no pane shows", start: "a*", given: undefined, layout: "a* | x*" },
    { name: "a given entry", start: "a* b", given: "y", layout: "a* b | y*" },
    { name: "pane 3 after pane 2", start: "a* | b*", given: undefined, layout: "a* | b* | x*" },
  ])("adds a pane for $name", ({ start, given, layout }) => {
    expect(after(addPane(panes(start), ["a", "x", "y"], given))).toMatchObject({ layout, go: undefined });
  });

  it.each([
    { start: "a* | b* | c*", entries: ["d"], given: undefined, reason: "Three entry panes are already open." },
    { start: "a*", entries: ["a"], given: undefined, reason: "Choose a different note for this pane." },
    { start: "a* | b*", entries: [], given: "b", reason: "Choose a different note for this pane." },
  ])("refuses a pane over $start with “$reason”", ({ start, entries, given, reason }) => {
    expect(refusal(addPane(panes(start), entries, given))).toBe(reason);
  });

  it("asks for an entry to be chosen in the palette when pane 1 shows none", () => {
    expect(addPane(panes(`${E1}*`), ["x"])).toMatchObject({ palette: true });
  });

  it.each([
    { start: "a* b", entries: ["c"], layout: "a* | b* | c*" },
    { start: "a* | b*", entries: ["c"], layout: "a* | b* | c*" },
    { start: "a*", entries: ["b"], layout: "a* | b*" },
  ])("adds panes up to three from $start", ({ start, entries, layout }) => {
    expect(after(addPanesUpToThree(panes(start), entries))).toMatchObject({ layout, active: layout.split("|").length });
  });

  it("adds no pane up to three where none can be added", () => {
    expect(refusal(addPanesUpToThree(panes("a* | b* | c*"), ["d"]))).toBe("Three entry panes are already open.");
    expect(refusal(addPanesUpToThree(panes("a*"), ["a"]))).toBe("Choose a different note for this pane.");
    expect(addPanesUpToThree(panes(`${E1}*`), ["x"])).toMatchObject({ palette: true });
  });

  it("toggles split view: a pane is added, then panes 2 and 3 close into pane 1", () => {
    expect(after(toggleSplit(panes("a* b"), []))).toMatchObject({ layout: "a* | b*" });
    expect(after(toggleSplit(panes("a* | b* | c*"), []))).toMatchObject({ layout: "a* b c", go: undefined });
  });

  it.each([
    { state: "a* | b* | c*", newPane: "Up to three panes are open.", openNew: "Up to three panes are open." },
    { state: "a*", newPane: "Open another tab first.", openNew: null },
    { state: "a* b", newPane: null, openNew: null },
  ])("disables new panes over $state", ({ state, newPane, openNew }) => {
    expect(newPaneRefusal(panes(state))).toBe(newPane);
    expect(openNewPaneRefusal(panes(state))).toBe(openNew);
  });

  it.each([
    { state: "a* b", id: "a", reason: "Already visible in a pane." },
    { state: "a* | b* c | d*", id: "c", reason: "Three panes are already open." },
    { state: "a* b", id: "b", reason: null },
  ])("disables Open in side pane for $id of $state", ({ state, id, reason }) => {
    expect(sidePaneRefusal(panes(state), id)).toBe(reason);
  });
});

describe("moving tabs", () => {
  it.each([
    { name: "before a tab of another pane", start: "a* b | c*", id: "b", target: { pane: 2, before: "c" }, layout: "a* | b* c", active: 2 },
    { name: "to the end of another pane", start: "a* b | c*", id: "b", target: { pane: 2 }, layout: "a* | c b*", active: 2 },
    { name: "into a new pane after", start: "a* b", id: "b", target: { split: 1, side: "after" }, layout: "a* | b*", active: 2 },
    { name: "into a new pane before", start: "a b*", id: "a", target: { split: 1, side: "before" }, layout: "a* | b*", active: 1 },
    { name: "out of a pane that then disappears", start: "a* | b* | c*", id: "b", target: { pane: 3 }, layout: "a* | c b*", active: 2 },
  ] as { name: string; start: string; id: string; target: MoveTarget; layout: string; active: number }[])("$name", ({ start, id, target, layout, active }) => {
    expect(after(moveTab(panes(start), id, target))).toMatchObject({ layout, active, announce: "Tab moved." });
  });

  it("sends pane 1 to its next tab when its shown entry moves away", () => {
    expect(after(moveTab(panes("a* b | c*"), "a", { pane: 2 }))).toMatchObject({ layout: "b* | c a*", go: { entry: "b" } });
  });

  it.each([
    { start: "a* | b*", id: "b", target: { split: 2, side: "after" }, reason: "Open another tab before splitting this pane." },
    { start: "a* | b*", id: "z", target: { pane: 1 }, reason: "This tab or pane is no longer available." },
    { start: "a* | b*", id: "b", target: { pane: 3 }, reason: "This tab or pane is no longer available." },
    { start: "a* x | b* | c*", id: "x", target: { split: 3, side: "after" }, reason: "Up to three note panes can be open." },
  ] as { start: string; id: string; target: MoveTarget; reason: string }[])("refuses $id to $target with “$reason”", ({ start, id, target, reason }) => {
    expect(refusal(moveTab(panes(start), id, target))).toBe(reason);
  });
});

describe("order, pins and stepping", () => {
  it("reorders a pane's tabs first in the open tabs, the pinned list following", () => {
    const state = panes("a* p q | c*", ["p", "q"]);
    const order = shiftedOrder(state, 1, "q", -1) as string[];
    expect(order).toEqual(["a", "q", "p"]);
    const outcome = reorder(state, 1, order, "Q", "q");
    expect(outcome).toMatchObject({ announce: "Moved Q to position 2 of 3" });
    expect("state" in outcome && outcome.state.pinned).toEqual(["q", "p"]);
    expect(shiftedOrder(state, 1, "a", -1)).toBeNull();
  });

  it("pins in tab order and unpins", () => {
    const pinned = togglePin(togglePin(panes("a* b c"), "c"), "a");
    expect(pinned.pinned).toEqual(["a", "c"]);
    expect(togglePin(pinned, "a").pinned).toEqual(["c"]);
    expect(togglePin(panes("a*"), "z")).toMatchObject({ openTabs: ["a", "z"], pinned: ["z"] });
  });

  it.each([
    { start: "a b* c", by: 1, next: "c" },
    { start: "a b c*", by: 1, next: "a" },
    { start: "a* b c", by: -1, next: "c" },
    { start: `a ${E1}* c`, by: 1, next: "c" },
    { start: "a b", by: -1, next: "b" },
  ] as { start: string; by: -1 | 1; next: string }[])("steps $by from $start to $next", ({ start, by, next }) => {
    expect(stepTab(panes(start), by)).toBe(next);
  });
});

describe("tabs of deleted entries", () => {
  it.each([
    { name: "a side pane shows its next tab", start: "a* | b* c", pinned: [], gone: ["b"], layout: "a* | c*" },
    { name: "a side pane left without tabs closes", start: "a* | b* | c*", pinned: [], gone: ["b"], layout: "a* | c*" },
    { name: "pane 1 keeps the location until it moves on", start: "a* b", pinned: [], gone: ["a"], layout: "b" },
    { name: "a pinned tab goes too", start: "a* p", pinned: ["p"], gone: ["p"], layout: "a*" },
  ])("$name", ({ start, pinned, gone, layout }) => {
    const state = forgetTabs(panes(start, pinned), gone) as PaneState;
    expect(written(state)).toBe(layout);
    expect(state.pinned).toEqual([]);
  });

  it("changes nothing when no tab is gone", () => {
    expect(forgetTabs(panes("a* | b*"), ["z"])).toBeNull();
  });
});
