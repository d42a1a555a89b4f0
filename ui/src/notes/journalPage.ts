// What the journal page remembers while the window lives: its view, filters, selected day,
// calendar month, review period and anchor, scroll position and how many entries its list shows.
import { signal } from "@preact/signals";

export type JournalView = "timeline" | "review" | "archived";

export interface Filters {
  query: string;
  mood: string;
  tag: string;
  from: string;
  to: string;
}

export const NO_FILTERS: Filters = { query: "", mood: "", tag: "", from: "", to: "" };

export const journalPage = {
  view: signal<JournalView>("timeline"),
  filters: signal<Filters>(NO_FILTERS),
  day: signal(""),
  month: signal(""),
  period: signal<"week" | "month">("week"),
  anchor: signal(""),
  scroll: signal(0),
  /** The rows the entry list shows, and which list (view and filter) they were counted for. */
  shown: signal({ list: "", rows: 0 }),
  alert: signal(""),
  /** The entry whose text editor takes focus when it opens next. */
  focusEntry: signal(""),
};

export function hasFilters(filters: Filters, day: string): boolean {
  return day !== "" || Object.values(filters).some((value) => value !== "");
}
