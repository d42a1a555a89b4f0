// The journal's questions to the core. Every rule and list lives there; this module only names
// the methods and their answers.
import { ask, read } from "../core/coreQuery";

export type Details = Record<string, string>;

export interface EntrySummary {
  id: string;
  slug: string;
  title: string;
  date: string;
  created: string;
  archived: boolean;
  mood: string;
  tags: string[];
  mode: string;
  snippet: string;
}

export interface Question {
  question: string;
  hint: string;
  answerKey: string;
  answer: string;
}

export interface EntryDetail extends EntrySummary {
  text: string;
  etag: string;
  details: Details;
  detailsText: string | null;
  questions: Question[];
  daily: boolean;
}

export interface JournalFilter {
  query?: string;
  day?: string;
  from?: string;
  to?: string;
  mood?: string;
  tag?: string;
  archived?: boolean;
  onThisDay?: string;
}

/** A part of a list: from the `offset`-th entry (0 when not given), at most `limit` entries. */
export interface ListWindow {
  offset?: number;
  limit?: number;
}

export interface Count {
  label: string;
  count: number;
}

export interface PeriodSummary {
  start: string;
  end: string;
  days: number;
  moods: Count[];
  tags: Count[];
  /** Every entry of the period. */
  count: number;
  /** The first entries of the period (all, or as many as asked for). */
  entries: EntrySummary[];
}

export interface ReviewPlan {
  start: string;
  end: string;
  mode: string;
  id?: string;
  title?: string;
  date?: string;
}

export interface ReflectionMode {
  id: string;
  label: string;
  questions: string[];
}

export interface PromptSet {
  id: string;
  name: string;
  questions: string[];
}

export interface DetailsChange {
  details: Details;
  questions: Question[];
}

export const journal = {
  list: (filter: JournalFilter & ListWindow) => read<EntrySummary[]>("journal.list", filter),
  /** The ids of every entry the filter lists, in list order. */
  ids: (filter: JournalFilter) => read<string[]>("journal.ids", filter),
  tags: () => read<string[]>("journal.tags"),
  summary: (anchor: string, period: "week" | "month", limit?: number) => read<PeriodSummary>("journal.summary", { anchor, period, limit }),
  entry: (id: string) => read<EntryDetail>("journal.entry", { id }),
  newEntry: (args: { date: string; mode?: string; title?: string; reviewStart?: string; reviewEnd?: string }) =>
    ask<{ title: string; details: Details }>("journal.newEntry", args),
  review: (anchor: string, period: "week" | "month", today: string) => ask<ReviewPlan>("journal.review", { anchor, period, today }),
  modes: () => ask<ReflectionMode[]>("journal.modes"),
  withPrompts: (details: Details) => ask<DetailsChange>("journal.withPrompts", { details }),
  switchMode: (details: Details, mode: string) => ask<DetailsChange>("journal.switchMode", { details, mode }),
  replaceQuestion: (details: Details, slot: number) => ask<DetailsChange>("journal.replaceQuestion", { details, slot }),
  applyQuestions: (details: Details, questions: string[]) => ask<DetailsChange>("journal.applyQuestions", { details, questions }),
  promptSets: () => read<PromptSet[]>("journal.promptSets"),
  promptSetBody: (name: string, questions: string[]) => ask<string>("journal.promptSetBody", { name, questions }),
  exportText: (ids: string[]) => ask<string>("journal.exportText", { ids }),
  exportCsv: (ids: string[]) => ask<string>("journal.exportCsv", { ids }),
  bodyTag: (text: string) => ask<string>("bodyTag", { text }),
};

export const MOODS = ["Bright", "Calm", "Mixed", "Low", "Difficult"];

export interface CalendarDay {
  date: string;
  inMonth: boolean;
  entries: number;
}

export const calendar = (month: string) => read<CalendarDay[]>("journal.calendar", { month });
export const addDays = (value: string, days: number) => ask<string>("addDays", { value, days });
export const addMonths = (day: string, months: number) => ask<string>("addMonths", { day, months });
export const longDate = (day: string) => ask<string | null>("longDate", { day }) ?? day;
