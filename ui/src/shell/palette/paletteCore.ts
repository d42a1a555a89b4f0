// The palette's questions to the core: the rows for one query (every scope, ranking, grouping and
// cut is the core's) and the text of a template that a "New entry from …" row starts with.
import { read } from "../../core/coreQuery";
import { storedRecent, storedUsage } from "../../notes/openings";
import type { PaletteScope } from "./paletteState";

export interface PaletteRow {
  key: string;
  group: string;
  score: number;
  kind: "record" | "command" | "goto" | "create" | "new-note";
  label: string;
  meta?: string;
  snippet?: string;
  kbd?: string;
  /** The command a command or create row runs. */
  cmd?: string;
  /** The title a create row gives its entry. */
  arg?: string;
  /** The entry a record row shows. */
  id?: string;
  type?: string;
}

export interface PaletteResults {
  rows: PaletteRow[];
  /** The title Ctrl/⌘ Enter gives a new entry; null where it creates nothing. */
  createTitle: string | null;
}

export interface CommandForCore {
  id: string;
  label: string;
  group: string;
  kbd?: string;
  keywords?: string[];
}

export interface Template {
  id: string;
  name: string;
  body: string;
}

export const TEMPLATE_PREFIX = "template:";

export const paletteCore = {
  results: (query: string, scope: PaletteScope, commands: CommandForCore[], today: string) =>
    read<PaletteResults>("palette.results", { query, scope, commands, today, recent: storedRecent(), usage: storedUsage() }),
  template: (id: string) => read<Template | null>("journal.template", { id }),
};
