// The entries sidebar's two lists as the core answers them (`journal.sidebar`), their names, and
// their sort orders as kept in the `notes.treeSort` and `notes.recentSort` preferences.
import { appState } from "../../core/appState";
import { read } from "../../core/coreQuery";
import { getPref } from "../../shell/preferences";
import { storedRecent } from "../openings";

export type SidebarMode = "files" | "recent";

export interface SidebarRow {
  id: string;
  slug: string;
  title: string;
  dateText: string;
  mood: string;
  /** A daily note named by its date. */
  daily: boolean;
}

export const LIST_NAMES: Record<SidebarMode, string> = { files: "Entries", recent: "Recent" };

export const SORT_LABELS: Record<string, string> = {
  manual: "Custom order",
  recent: "Recently opened",
  title: "Title A–Z",
  updated: "Last edited",
  created: "Newest created",
};

/** The preference that keeps each list's sort, its default and the orders it accepts. */
export const SORTS: Record<SidebarMode, { pref: string; initial: string; accepted: string[] }> = {
  files: { pref: "notes.treeSort", initial: "manual", accepted: ["manual", "title", "updated", "created"] },
  recent: { pref: "notes.recentSort", initial: "recent", accepted: ["recent", "title", "updated", "created"] },
};

/** The list's stored sort; anything else reads as its default. */
export function readSort(mode: SidebarMode, value: unknown): string {
  const sort = SORTS[mode];
  return typeof value === "string" && sort.accepted.includes(value) ? value : sort.initial;
}

export function storedSort(mode: SidebarMode): string {
  return readSort(mode, getPref(SORTS[mode].pref));
}

/** The rows of a list for a search text, in the list's order. */
export function sidebarRows(mode: SidebarMode, query: string): SidebarRow[] {
  const args = { mode, query, sort: storedSort(mode), today: appState.today.value };
  return read<SidebarRow[]>("journal.sidebar", mode === "recent" ? { ...args, recent: storedRecent() } : args);
}
