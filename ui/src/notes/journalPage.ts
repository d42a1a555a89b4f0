// What the journal page remembers while the window lives: its view, filters, selected day,
// calendar month, review period and anchor, and scroll position.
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
  alert: signal(""),
  /** The entry whose text editor takes focus when it opens next. */
  focusEntry: signal(""),
};

export function hasFilters(filters: Filters, day: string): boolean {
  return day !== "" || Object.values(filters).some((value) => value !== "");
}
