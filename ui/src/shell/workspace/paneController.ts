// The workspace's tabs and panes in one window: the state of `panes.ts` in a signal, each
// operation run after saving all work, pane 1 sent where the operation says, pinned tabs kept in
// the `notes.pinned` preference, refusals in the workspace's alert line.
import { signal } from "@preact/signals";
import { saveAllWork, saveFailure } from "../../notes/saveAll";

export { NOT_SAVED } from "../../notes/drafts";
import { getPref, setPref } from "../preferences";
import { EMPTY_HISTORY, stepHistory, visit, type PaneHistory } from "./paneHistory";
import { openPalette } from "../palette/paletteState";
import { EMPTY_TAB_PREFIX, initialPanes, isEmptyTab, openInPane, shownEntry, type Outcome, type PaneNumber, type PaneState } from "./panes";

export const LIST_ROUTE = "#/notes?library=all";

/** What the workspace knows of an entry: its title and route, or null when it is gone. */
export interface EntryLookup {
  (id: string): { title: string; route: string; archived: boolean } | null;
}

export function newEmptyTabId(): string {
  return `${EMPTY_TAB_PREFIX}${crypto.randomUUID()}`;
}

/** The pinned ids stored in `notes.pinned`; anything malformed reads as none. */
export function storedPinned(): string[] {
  const value = getPref<unknown>("notes.pinned");
  return Array.isArray(value) ? value.filter((id): id is string => typeof id === "string") : [];
}

export class PaneController {
  readonly state = signal<PaneState>(initialPanes());
  readonly error = signal("");
  readonly announcement = signal("");
  /** The histories of panes 2 and 3. */
  readonly histories = signal<readonly [PaneHistory, PaneHistory]>([EMPTY_HISTORY, EMPTY_HISTORY]);

  constructor(
    private readonly go: (hash: string) => void,
    readonly entry: EntryLookup,
  ) {}

  /** Opens the pinned tabs that still exist; answers the route of the first, if any. */
  start(): string | null {
    const pinned = storedPinned().filter((id) => !isEmptyTab(id) && this.entry(id) !== null);
    this.state.value = initialPanes(pinned, pinned);
    return pinned.length ? (this.entry(pinned[0])?.route ?? null) : null;
  }

  /** A tab's label: "New tab" for an empty tab, the entry's title, or "Untitled". */
  label(id: string): string {
    if (isEmptyTab(id)) return "New tab";
    return this.entry(id)?.title || "Untitled";
  }

  /** Saves all work, then runs the operation on the state it finds. False when it did not happen. */
  async run(operation: (state: PaneState) => Outcome): Promise<boolean> {
    this.error.value = "";
    if (!(await saveAllWork())) {
      this.error.value = saveFailure();
      return false;
    }
    return this.apply(operation(this.state.peek()));
  }

  /**
   * Takes an outcome: the refusal into the alert line, or the new state, route and announcement.
   * An entry to be chosen for a new pane is chosen in the command palette, which remembers that
   * it adds a pane.
   */
  apply(outcome: Outcome): boolean {
    if ("refused" in outcome) {
      this.error.value = outcome.refused;
      return false;
    }
    if (outcome.palette) {
      openPalette(outcome.state.activePane, true);
      return true;
    }
    this.set(outcome.state);
    if (outcome.announce) this.announcement.value = outcome.announce;
    if (outcome.go) {
      const route = "entry" in outcome.go ? this.entry(outcome.go.entry)?.route : LIST_ROUTE;
      this.go(route ?? LIST_ROUTE);
    }
    return true;
  }

  /** Replaces the state, storing the pinned list when it changed; side panes remember what they show. */
  set(next: PaneState): void {
    const previous = this.state.peek();
    this.state.value = next;
    if (next.pinned.join("\n") !== previous.pinned.join("\n")) setPref("notes.pinned", next.pinned);
    const remembered = ([2, 3] as const).map((pane) => {
      const history = this.histories.peek()[pane - 2];
      const shown = shownEntry(next, pane);
      if ((pane === 2 ? next.pane2 : next.pane3) === null) return EMPTY_HISTORY;
      return shown === null ? history : visit(history, shown);
    });
    this.histories.value = [remembered[0], remembered[1]];
  }

  /** The entry Back (-1) or Forward (1) of a side pane would show: not shown elsewhere, not archived, not deleted. */
  historyStep(pane: 2 | 3, by: -1 | 1): { history: PaneHistory; id: string } | null {
    const state = this.state.value;
    const skip = (id: string) =>
      ([1, 2, 3] as PaneNumber[]).some((other) => other !== pane && shownEntry(state, other) === id) || (this.entry(id)?.archived ?? true);
    return stepHistory(this.histories.value[pane - 2], by, skip);
  }

  /** Walks a side pane's history; the place is kept only when the entry opened. */
  async walk(pane: 2 | 3, by: -1 | 1): Promise<void> {
    const step = this.historyStep(pane, by);
    if (!step) return;
    const before = this.histories.peek();
    this.histories.value = pane === 2 ? [step.history, before[1]] : [before[0], step.history];
    if (!(await this.run((now) => openInPane(now, pane, step.id)))) this.histories.value = before;
  }
}
