// Creating an entry ("New entry", the review buttons): first every unsaved editor is saved, then
// the core names and dates the entry, and it opens with its text editor focused.
import { dispatch } from "../core/actions";
import { writeContext } from "../core/writeContext";
import { journal } from "./journalCore";
import { journalPage } from "./journalPage";
import { saveAllWork } from "./saveAll";

export interface NewEntryRequest {
  date: string;
  mode?: string;
  title?: string;
  reviewStart?: string;
  reviewEnd?: string;
  /** The entry's first text (a template's). */
  body?: string;
  /** The Notes folder the entry goes into; the inbox when not given. */
  folder?: string;
}

/** Opens an entry in the workspace. */
export function openEntry(id: string, focusText = false): void {
  const entry = journal.entry(id);
  if (focusText) journalPage.focusEntry.value = entry.id;
  writeContext().go(`#/notes/${encodeURIComponent(entry.slug)}`);
}

/** Creates an entry and opens it, in pane 1 unless `open` says where. */
export async function createEntry(request: NewEntryRequest, open: (id: string) => void = (id) => openEntry(id, true)): Promise<boolean> {
  journalPage.alert.value = "";
  if (!(await saveAllWork())) {
    journalPage.alert.value = "Save or discard your unsaved changes first.";
    return false;
  }
  let failure = "";
  try {
    const planned = journal.newEntry(request);
    const id = `note:${crypto.randomUUID()}`;
    const result = await dispatch(
      "product.record.create",
      { id, title: planned.title, body: request.body ?? "", details: planned.details, folder: request.folder },
      { quiet: true, onError: (problem) => (failure = problem.message) },
    );
    if (result) {
      open(id);
      return true;
    }
  } catch (problem) {
    failure = problem instanceof Error ? problem.message : String(problem);
  }
  journalPage.alert.value = failure || "Could not create an entry";
  return false;
}
