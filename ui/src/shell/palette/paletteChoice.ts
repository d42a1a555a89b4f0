// What choosing a palette row does, apart from commands (which run once the palette has closed):
// an entry opens in the palette's pane; "New entry" rows and templates create an entry there
// through the one New-entry path; "Today's entry" goes where `note.daily` answers. Each answers
// null when it is done, or the sentence that explains why not, for the palette's alert line.
import { dispatch } from "../../core/actions";
import { journalPage } from "../../notes/journalPage";
import { createEntry } from "../../notes/newEntry";
import { openRoute } from "../../notes/recordRoutes";
import { paletteCore, TEMPLATE_PREFIX, type PaletteRow } from "./paletteCore";

export interface ChoiceTarget {
  /** Opens an entry where the palette serves; the refusal, or null. */
  openEntry: (id: string, focusText: boolean) => Promise<string | null>;
  /** The folder new entries go into; the inbox when undefined. */
  folder: () => string | undefined;
  today: string;
}

export interface NewEntryChoice {
  title?: string;
  body?: string;
}

/** Creates an entry (a taken title gets " · 2") and opens it with its text focused. */
export async function createFromPalette(target: ChoiceTarget, choice: NewEntryChoice): Promise<string | null> {
  let opening: Promise<string | null> = Promise.resolve(null);
  const title = choice.title?.trim() || undefined;
  const made = await createEntry({ date: target.today, title, body: choice.body, folder: target.folder() }, (id) => {
    opening = target.openEntry(id, true);
  });
  if (!made) {
    // The refusal shows in the palette, not behind it.
    const refusal = journalPage.alert.peek();
    journalPage.alert.value = "";
    return refusal;
  }
  return opening;
}

async function openToday(today: string): Promise<string | null> {
  let failure = "";
  const result = await dispatch("note.daily", { date: today }, { quiet: true, onError: (error) => (failure = error.message) });
  if (!result?.nav) return failure || "Could not open today's entry";
  await openRoute(result.nav);
  return null;
}

/** Whether choosing the row runs a command of the workspace rather than one of these. */
export function runsCommand(row: PaletteRow): boolean {
  return (row.kind === "command" || row.kind === "goto") && row.cmd !== "go.daily";
}

/** Chooses a row that is not a workspace command. */
export async function chooseRow(row: PaletteRow, target: ChoiceTarget): Promise<string | null> {
  if (row.kind === "record" && row.id) return target.openEntry(row.id, false);
  if (row.cmd === "go.daily") return openToday(target.today);
  if (row.cmd?.startsWith(TEMPLATE_PREFIX)) {
    const template = paletteCore.template(row.cmd.slice(TEMPLATE_PREFIX.length));
    if (!template) return "This template is no longer available.";
    return createFromPalette(target, { title: row.arg ?? template.name, body: template.body });
  }
  return createFromPalette(target, { title: row.arg });
}
