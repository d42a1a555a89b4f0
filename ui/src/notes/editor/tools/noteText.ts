// The core's rules for a note's text, as the editor's tools ask for them.
import { ask } from "../../../core/coreQuery";
import type { FormatResult } from "./formatEdit";

export interface SuggestItem {
  label: string;
  meta: string;
  insert?: string;
  create?: { type: string; title: string };
}

export interface Suggestions {
  kind: "@" | "#" | "[[";
  query: string;
  from: number;
  to: number;
  items: SuggestItem[];
}

export interface Chapter {
  id: string;
  level: number;
  title: string;
  preview: string;
}

export interface HighlightRun {
  text: string;
  match: boolean;
}

export const noteText = {
  format: (text: string, from: number, to: number, command: string) => ask<FormatResult>("note.format", { text, from, to, command }),
  /** The link's Markdown; a refused address throws the form's message (field `address`). */
  link: (text: string, address: string) => ask<string>("note.link", { text, address }),
  suggest: (text: string, caret: number) => ask<Suggestions | null>("note.suggest", { text, caret }),
  counts: (text: string) => ask<{ words: number; characters: number }>("note.counts", { text }),
  chapters: (text: string) => ask<Chapter[]>("note.chapters", { text }),
  highlight: (text: string, query: string) => ask<HighlightRun[]>("note.highlight", { text, query }),
  numberText: (value: number) => ask<string>("numberText", { value }),
};
