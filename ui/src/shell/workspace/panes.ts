// The tabs and panes of the workspace as plain state, and every rule that changes them. Nothing
// here touches the page: an operation answers the next state, where pane 1 should go, what to
// announce, or the sentence that refuses it (leaving the layout as it was). Saving all work before
// an operation is the caller's step.

export type PaneNumber = 1 | 2 | 3;

export interface PaneState {
  /** The ids of all open tabs of all panes, in order. */
  openTabs: string[];
  /** The ids of `openTabs` shown in the second and third pane; the rest belong to the first. */
  pane2Tabs: string[];
  pane3Tabs: string[];
  /** The entry the location names, shown in pane 1 unless it shows an empty tab. */
  pane1: string | null;
  /** The tab shown in the second and third pane; a pane exists while its id is set. */
  pane2: string | null;
  pane3: string | null;
  /** Per pane, the empty tab shown instead of an entry. */
  blankTabs: [string | null, string | null, string | null];
  emptyTabs: string[];
  activePane: PaneNumber;
  /** Pinned tab ids, in tab order. */
  pinned: string[];
}

/** One pane's tabs and the one it shows. */
export interface Group {
  ids: string[];
  active: string | null;
}

/** Where pane 1 goes: an entry's route, or the entries list. */
export type Go = { entry: string } | { list: true };

export type Outcome =
  | { state: PaneState; go?: Go; announce?: string; focus?: PaneNumber; palette?: true }
  | { refused: string };

export const EMPTY_TAB_PREFIX = "note:empty-";

export const REFUSALS = {
  pinnedClose: "Unpin this tab before closing it.",
  visibleElsewhere: "This note is already visible in another pane.",
  chooseDifferent: "Choose a different note for this pane.",
  threeEntryPanes: "Three entry panes are already open.",
  soleTabSplit: "Open another tab before splitting this pane.",
  gone: "This tab or pane is no longer available.",
  tooManyPanes: "Up to three note panes can be open.",
} as const;

export const TAB_MOVED = "Tab moved.";

export function isEmptyTab(id: string): boolean {
  return id.startsWith(EMPTY_TAB_PREFIX);
}

export function initialPanes(openTabs: string[] = [], pinned: string[] = []): PaneState {
  return {
    openTabs: [...openTabs],
    pane2Tabs: [],
    pane3Tabs: [],
    pane1: null,
    pane2: null,
    pane3: null,
    blankTabs: [null, null, null],
    emptyTabs: openTabs.filter(isEmptyTab),
    activePane: 1,
    pinned: openTabs.filter((id) => pinned.includes(id)),
  };
}

/** The panes as groups, pane 1 first; pane 1 exists always, panes 2 and 3 while shown. */
export function groupsOf(state: PaneState): Group[] {
  const side = new Set([...state.pane2Tabs, ...state.pane3Tabs]);
  const first = state.openTabs.filter((id) => !side.has(id));
  const groups: Group[] = [{ ids: first, active: state.blankTabs[0] ?? (state.pane1 !== null && first.includes(state.pane1) ? state.pane1 : null) }];
  if (state.pane2 !== null) groups.push({ ids: [...state.pane2Tabs], active: state.blankTabs[1] ?? state.pane2 });
  if (state.pane3 !== null) groups.push({ ids: [...state.pane3Tabs], active: state.blankTabs[2] ?? state.pane3 });
  return groups;
}

export function paneCount(state: PaneState): number {
  return groupsOf(state).length;
}

/** The tabs of pane p in strip order. */
export function paneTabs(state: PaneState, pane: PaneNumber): string[] {
  return groupsOf(state)[pane - 1]?.ids ?? [];
}

/** The tab pane p shows: its empty tab, else its entry. */
export function shownTab(state: PaneState, pane: PaneNumber): string | null {
  return groupsOf(state)[pane - 1]?.active ?? null;
}

/** The entry pane p shows (not an empty tab). */
export function shownEntry(state: PaneState, pane: PaneNumber): string | null {
  const shown = pane === 1 ? (state.blankTabs[0] ? null : state.pane1) : shownTab(state, pane);
  return shown !== null && !isEmptyTab(shown) ? shown : null;
}

export function paneOf(state: PaneState, id: string): PaneNumber | null {
  const index = groupsOf(state).findIndex((group) => group.ids.includes(id));
  return index < 0 ? null : ((index + 1) as PaneNumber);
}

/** Is the entry shown by a pane other than `except`? */
function shownElsewhere(state: PaneState, id: string, except: PaneNumber | null): boolean {
  return ([1, 2, 3] as PaneNumber[]).some((pane) => pane !== except && shownEntry(state, pane) === id);
}

function inTabOrder(openTabs: string[], pinned: string[]): string[] {
  return [...openTabs.filter((id) => pinned.includes(id)), ...pinned.filter((id) => !openTabs.includes(id))];
}

function without(ids: string[], id: string): string[] {
  return ids.filter((each) => each !== id);
}

/** The tab at the removed tab's position, else the last one. */
function neighbourAfterRemoval(ids: string[], index: number): string | null {
  return ids[index] ?? ids[ids.length - 1] ?? null;
}

/**
 * Makes the state of a grouping: open tabs in group order, side lists and entries from groups 2
 * and 3, empty tabs no longer open dropped. Pane 1 goes to its active entry's route, or to the
 * entries list when it has no active tab (unless the route is kept). The selected pane becomes
 * active.
 */
export function applyLayout(state: PaneState, input: Group[], selected: number, keepRoute = false): Outcome {
  const groups = input.length ? input : [{ ids: [], active: null }];
  const openTabs = groups.flatMap((group) => group.ids);
  const blank = (group: Group | undefined) => (group?.active && isEmptyTab(group.active) ? group.active : null);
  const first = groups[0];
  const next: PaneState = {
    openTabs,
    pane2Tabs: groups[1]?.ids ?? [],
    pane3Tabs: groups[2]?.ids ?? [],
    pane1: first.active !== null && !isEmptyTab(first.active) ? first.active : state.pane1 !== null && first.ids.includes(state.pane1) ? state.pane1 : null,
    pane2: groups[1]?.active ?? null,
    pane3: groups[2]?.active ?? null,
    blankTabs: [blank(groups[0]), blank(groups[1]), blank(groups[2])],
    emptyTabs: state.emptyTabs.filter((id) => openTabs.includes(id)),
    activePane: Math.min(Math.max(selected, 1), groups.length) as PaneNumber,
    pinned: inTabOrder(openTabs, state.pinned),
  };
  let go: Go | undefined;
  if (first.active !== null && !isEmptyTab(first.active)) {
    if (first.active !== state.pane1) go = { entry: first.active };
  } else if (first.active === null && (!keepRoute || (state.pane1 !== null && !first.ids.includes(state.pane1)))) {
    go = { list: true };
  }
  return { state: next, go, focus: next.activePane };
}

/**
 * Shows a tab or an entry in pane p. An empty tab is shown in its place; pane 1 goes to an entry's
 * route; a side pane shows the entry unless another pane shows it. An entry chosen in the empty
 * tab the pane shows (or one that is not yet a tab) takes that empty tab's place.
 */
export function openInPane(state: PaneState, pane: PaneNumber, id: string, fromEmptyTab = false): Outcome {
  const groups = groupsOf(state);
  const group = groups[pane - 1];
  if (!group) return { refused: REFUSALS.gone };
  if (isEmptyTab(id)) {
    if (!group.ids.includes(id)) return { refused: REFUSALS.gone };
    group.active = id;
    return applyLayout(state, groups, pane, true);
  }
  const wasTab = state.openTabs.includes(id);
  const blank = group.active !== null && isEmptyTab(group.active) && (fromEmptyTab || !wasTab) ? group.active : null;
  const emptyTabs = blank === null ? state.emptyTabs : without(state.emptyTabs, blank);
  if (pane === 1) {
    const openTabs = blank === null ? state.openTabs : wasTab ? without(state.openTabs, blank) : state.openTabs.map((each) => (each === blank ? id : each));
    const next: PaneState = { ...state, openTabs, emptyTabs, blankTabs: [null, state.blankTabs[1], state.blankTabs[2]], activePane: 1 };
    return { state: next, go: id === state.pane1 ? undefined : { entry: id }, focus: 1 };
  }
  if (shownElsewhere(state, id, pane)) return { refused: REFUSALS.visibleElsewhere };
  for (const each of groups) {
    if (each !== group) each.ids = without(each.ids, id);
  }
  if (blank !== null) {
    group.ids = group.ids.includes(id) ? without(group.ids, blank) : group.ids.map((each) => (each === blank ? id : each));
  } else if (!group.ids.includes(id)) {
    group.ids.push(id);
  }
  group.active = id;
  return applyLayout({ ...state, emptyTabs }, groups, pane, true);
}

/** A new empty tab `emptyId` in pane p, shown there. */
export function newTab(state: PaneState, pane: PaneNumber, emptyId: string): Outcome {
  const groups = groupsOf(state);
  const group = groups[pane - 1];
  if (!group) return { refused: REFUSALS.gone };
  group.ids.push(emptyId);
  group.active = emptyId;
  return applyLayout({ ...state, emptyTabs: [...state.emptyTabs, emptyId] }, groups, pane, true);
}

/**
 * Closes a tab. A pinned tab is refused. When the pane showed it, the tab now at its position (or
 * the last) is shown; a side pane left without tabs closes, and pane 1 goes to the entries list.
 */
export function closeTab(state: PaneState, id: string): Outcome {
  if (state.pinned.includes(id)) return { refused: REFUSALS.pinnedClose };
  const pane = paneOf(state, id);
  if (pane === null) return { refused: REFUSALS.gone };
  const groups = groupsOf(state);
  const group = groups[pane - 1];
  const index = group.ids.indexOf(id);
  group.ids.splice(index, 1);
  const wasShown = group.active === id || (pane === 1 && state.pane1 === id && state.blankTabs[0] === null);
  if (wasShown) group.active = neighbourAfterRemoval(group.ids, index);
  let selected: number = state.activePane;
  if (pane > 1 && group.ids.length === 0) {
    groups.splice(pane - 1, 1);
    if (selected >= pane) selected = Math.max(1, selected - 1);
  }
  const next = { ...state, emptyTabs: without(state.emptyTabs, id) };
  return applyLayout(next, groups, selected, !(pane === 1 && wasShown));
}

export type CloseMode = "others" | "right" | "unpinned";

/** Why "Close other tabs", "Close tabs to the right" or "Close all unpinned tabs" cannot run. */
export function closeTabsRefusal(state: PaneState, pane: PaneNumber, mode: CloseMode): string | null {
  const ids = paneTabs(state, pane);
  const active = shownTab(state, pane);
  const unpinned = (list: string[]) => list.filter((id) => !state.pinned.includes(id));
  if (mode === "unpinned") return unpinned(ids).length ? null : "No unpinned tabs.";
  if (active === null || !ids.includes(active)) return mode === "others" ? "No active note tab." : "No unpinned tabs to the right.";
  if (mode === "others") return unpinned(ids).some((id) => id !== active) ? null : "No other unpinned tabs.";
  return unpinned(ids.slice(ids.indexOf(active) + 1)).length ? null : "No unpinned tabs to the right.";
}

/**
 * Closes pane p's other tabs, the tabs right of its active one, or all its unpinned tabs; pinned
 * tabs stay. When the active tab goes, the last remaining tab becomes active. Panes left without
 * tabs disappear; when no tab remains at all, the empty tab `emptyId` is made.
 */
export function closeTabs(state: PaneState, pane: PaneNumber, mode: CloseMode, emptyId: string): Outcome {
  const refusal = closeTabsRefusal(state, pane, mode);
  if (refusal) return { refused: refusal };
  const groups = groupsOf(state);
  const group = groups[pane - 1];
  const activeIndex = group.active === null ? -1 : group.ids.indexOf(group.active);
  group.ids = group.ids.filter(
    (id, index) => state.pinned.includes(id) || (mode === "others" && id === group.active) || (mode === "right" && index <= activeIndex),
  );
  if (group.active === null || !group.ids.includes(group.active)) group.active = group.ids[group.ids.length - 1] ?? null;
  let kept = groups.filter((each) => each.ids.length > 0);
  let emptyTabs = state.emptyTabs;
  if (kept.length === 0) {
    kept = [{ ids: [emptyId], active: emptyId }];
    emptyTabs = [...emptyTabs, emptyId];
  }
  const selected = kept.includes(group) ? kept.indexOf(group) + 1 : 1;
  return applyLayout({ ...state, emptyTabs }, kept, selected);
}

/** Closes pane p; its tabs join pane 1 (pane 2 when pane 1 is closed). */
export function closePane(state: PaneState, pane: PaneNumber): Outcome {
  const groups = groupsOf(state);
  if (groups.length < 2 || !groups[pane - 1]) return { refused: REFUSALS.gone };
  const [closed] = groups.splice(pane - 1, 1);
  const target = groups[0];
  target.ids.push(...closed.ids);
  if (target.active === null) target.active = closed.active;
  return applyLayout(state, groups, 1, pane !== 1);
}

/** All tabs of all panes go into one pane, with pane p's active tab active. */
export function closeOtherPanes(state: PaneState, pane: PaneNumber): Outcome {
  const groups = groupsOf(state);
  const kept = groups[pane - 1];
  if (!kept) return { refused: REFUSALS.gone };
  return applyLayout(state, [{ ids: groups.flatMap((group) => group.ids), active: kept.active }], 1, pane === 1);
}

/**
 * Adds a pane, for the given entry or else the first open tab no pane shows, else the first of
 * `entries` (the non-archived entries in journal order) no pane shows. Without an entry in pane 1
 * and none given, the palette chooses one.
 */
export function addPane(state: PaneState, entries: string[], given?: string): Outcome {
  if (given === undefined && shownEntry(state, 1) === null) return { state, palette: true };
  const groups = groupsOf(state);
  if (groups.length >= 3) return { refused: REFUSALS.threeEntryPanes };
  const shown = new Set(groups.map((group) => group.active));
  if (state.blankTabs[0] === null && state.pane1 !== null) shown.add(state.pane1);
  const free = (id: string) => !isEmptyTab(id) && !shown.has(id);
  const entry = given ?? state.openTabs.find(free) ?? entries.find(free);
  if (entry === undefined || !free(entry)) return { refused: REFUSALS.chooseDifferent };
  for (const group of groups) group.ids = without(group.ids, entry);
  groups.push({ ids: [entry], active: entry });
  return applyLayout(state, groups, groups.length, true);
}

/** Adds panes as `addPane` does until three are open; refused only when none could be added. */
export function addPanesUpToThree(state: PaneState, entries: string[]): Outcome {
  let outcome = addPane(state, entries);
  while (!("refused" in outcome) && !outcome.palette && paneCount(outcome.state) < 3) {
    const next = addPane(outcome.state, entries);
    if ("refused" in next) break;
    outcome = next;
  }
  return outcome;
}

/** With a second pane, panes 2 and 3 close and their tabs stay in pane 1; otherwise a pane is added. */
export function toggleSplit(state: PaneState, entries: string[]): Outcome {
  const groups = groupsOf(state);
  if (groups.length < 2) return addPane(state, entries);
  return applyLayout(state, [{ ids: groups.flatMap((group) => group.ids), active: groups[0].active }], 1, true);
}

export type MoveTarget = { pane: number; before?: string } | { split: number; side: "before" | "after" };

/**
 * Moves a tab into another place of a pane, or splits it into a new pane before or after one.
 * Its old pane shows the tab at its position (or the last); panes left empty disappear.
 */
export function moveTab(state: PaneState, id: string, target: MoveTarget): Outcome {
  const groups = groupsOf(state);
  const from = paneOf(state, id);
  const targetIndex = ("pane" in target ? target.pane : target.split) - 1;
  const into = groups[targetIndex];
  if (from === null || !into) return { refused: REFUSALS.gone };
  const source = groups[from - 1];
  if ("split" in target && into === source && source.ids.length === 1) return { refused: REFUSALS.soleTabSplit };
  const index = source.ids.indexOf(id);
  source.ids.splice(index, 1);
  if (source.active === id) source.active = neighbourAfterRemoval(source.ids, index);
  let moved: Group;
  if ("pane" in target) {
    const before = target.before === undefined ? -1 : into.ids.indexOf(target.before);
    into.ids.splice(before < 0 ? into.ids.length : before, 0, id);
    into.active = id;
    moved = into;
  } else {
    moved = { ids: [id], active: id };
    groups.splice(target.side === "before" ? targetIndex : targetIndex + 1, 0, moved);
  }
  const kept = groups.filter((group) => group.ids.length > 0);
  if (kept.length > 3) return { refused: REFUSALS.tooManyPanes };
  const outcome = applyLayout(state, kept, kept.indexOf(moved) + 1, true);
  return "state" in outcome ? { ...outcome, announce: TAB_MOVED } : outcome;
}

/** Why "Move to new pane" cannot run. */
export function newPaneRefusal(state: PaneState): string | null {
  if (paneCount(state) >= 3) return "Up to three panes are open.";
  if (state.openTabs.length < 2) return "Open another tab first.";
  return null;
}

/** Why "Open in side pane" cannot run for a tab. */
export function sidePaneRefusal(state: PaneState, id: string): string | null {
  if (shownElsewhere(state, id, null)) return "Already visible in a pane.";
  if (paneCount(state) >= 3) return "Three panes are already open.";
  return null;
}

/** "Open new pane" in the pane actions menu. */
export function openNewPaneRefusal(state: PaneState): string | null {
  return paneCount(state) >= 3 ? "Up to three panes are open." : null;
}

/** The announcement of a reordered tab. */
export function movedText(title: string, position: number, count: number): string {
  return `Moved ${title} to position ${position} of ${count}`;
}

/** Pane p's tabs take the order `ids`, which go first in the open tabs; the pinned list follows. */
export function reorder(state: PaneState, pane: PaneNumber, ids: string[], title: string, moved: string): Outcome {
  const current = paneTabs(state, pane);
  if (ids.length !== current.length || ids.some((id) => !current.includes(id))) return { refused: REFUSALS.gone };
  const openTabs = [...ids, ...state.openTabs.filter((id) => !ids.includes(id))];
  const next: PaneState = {
    ...state,
    openTabs,
    pane2Tabs: pane === 2 ? [...ids] : state.pane2Tabs,
    pane3Tabs: pane === 3 ? [...ids] : state.pane3Tabs,
    pinned: inTabOrder(openTabs, state.pinned),
  };
  return { state: next, announce: movedText(title, ids.indexOf(moved) + 1, ids.length) };
}

/** The order of pane p's tabs with one tab moved `by` places (Alt Shift ← / →), or null at an end. */
export function shiftedOrder(state: PaneState, pane: PaneNumber, id: string, by: -1 | 1): string[] | null {
  const ids = paneTabs(state, pane);
  const from = ids.indexOf(id);
  const to = from + by;
  if (from < 0 || to < 0 || to >= ids.length) return null;
  const order = [...ids];
  order.splice(from, 1);
  order.splice(to, 0, id);
  return order;
}

/** Pins or unpins a tab; a pinned tab that was not open joins pane 1's tabs. */
export function togglePin(state: PaneState, id: string): PaneState {
  const openTabs = state.openTabs.includes(id) ? state.openTabs : [...state.openTabs, id];
  const pinned = state.pinned.includes(id) ? without(state.pinned, id) : [...state.pinned, id];
  return { ...state, openTabs, pinned: inTabOrder(openTabs, pinned) };
}

/** The tab after (or before) the active pane's shown tab, wrapping; null without tabs. */
export function stepTab(state: PaneState, by: -1 | 1): string | null {
  const ids = paneTabs(state, state.activePane);
  if (ids.length === 0) return null;
  const shown = shownTab(state, state.activePane);
  const index = shown === null ? -1 : ids.indexOf(shown);
  if (index < 0) return by === 1 ? ids[0] : ids[ids.length - 1];
  return ids[(index + by + ids.length) % ids.length];
}

/**
 * The location now names `entry` (or no entry). Pane 1 shows it instead of any empty tab; an
 * entry that was not a tab takes the place of the empty tab pane 1 showed. A non-archived entry
 * leaves the side panes: a side pane that showed it shows the last of its tabs, or closes (pane 3
 * moving into pane 2's place). The entry joins the open tabs.
 */
export function followLocation(state: PaneState, entry: string | null, archived: boolean): PaneState {
  const blank = state.blankTabs[0];
  const base: PaneState = { ...state, pane1: entry, blankTabs: [null, state.blankTabs[1], state.blankTabs[2]] };
  if (entry === null || archived) return base;
  const groups = groupsOf({ ...base, pane1: null });
  for (const group of groups.slice(1)) {
    const index = group.ids.indexOf(entry);
    if (index < 0) continue;
    group.ids.splice(index, 1);
    if (group.active === entry) group.active = group.ids[group.ids.length - 1] ?? null;
  }
  const first = groups[0];
  if (!first.ids.includes(entry)) {
    const blankAt = blank === null ? -1 : first.ids.indexOf(blank);
    if (blankAt >= 0) first.ids[blankAt] = entry;
    else first.ids.push(entry);
  }
  first.active = entry;
  const kept = [first, ...groups.slice(1).filter((group) => group.ids.length > 0)];
  const emptyTabs = kept.flatMap((group) => group.ids).includes(blank ?? "") ? base.emptyTabs : base.emptyTabs.filter((id) => id !== blank);
  const outcome = applyLayout({ ...base, emptyTabs }, kept, Math.min(state.activePane, kept.length), true);
  return "state" in outcome ? outcome.state : base;
}

/**
 * Tabs of entries that no longer exist close, pinned or not; each pane that showed one shows the
 * tab at its position (pane 1 waits for the location), and side panes left without tabs close.
 * Null when no tab is gone.
 */
export function forgetTabs(state: PaneState, gone: string[]): PaneState | null {
  if (!gone.some((id) => state.openTabs.includes(id) || state.pinned.includes(id))) return null;
  const groups = groupsOf(state);
  groups.forEach((group, index) => {
    for (const id of gone) {
      const at = group.ids.indexOf(id);
      if (at < 0) continue;
      group.ids.splice(at, 1);
      if (group.active === id) group.active = index === 0 ? null : neighbourAfterRemoval(group.ids, at);
    }
  });
  const kept = [groups[0], ...groups.slice(1).filter((group) => group.ids.length > 0)];
  const base = { ...state, pane1: state.pane1 !== null && gone.includes(state.pane1) ? null : state.pane1, pinned: state.pinned.filter((id) => !gone.includes(id)) };
  const outcome = applyLayout(base, kept, Math.min(state.activePane, kept.length), true);
  return "state" in outcome ? outcome.state : null;
}
