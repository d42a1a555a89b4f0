// Committing a note's text: a final save, then, for a page named by its leading heading, renaming
// the page after that heading. A refused rename is reported and the heading is put back to the
// page's title, so that text and title never drift apart.
import { dispatch } from "../../core/actions";
import { ask } from "../../core/coreQuery";
import type { OpError } from "../../core/opError";
import { showToast } from "../../core/toasts";
import { type Draft, recordEdit, saveDraft } from "../drafts";
import { refusalOf } from "../notesCore";
import { titleOfRecord } from "../recordRoutes";

/** Blank lines, then a level-1 heading line: the leading heading of a text. */
const LEADING_HEADING = /^((?:[ \t\r]*\n)*)(# [^\n]*)/;

/** The text's leading heading line ("# …"), or null. */
export function leadingHeadingLine(text: string): string | null {
  return LEADING_HEADING.exec(text)?.[2] ?? null;
}

/** The heading's text as the core reads it (closing number signs and blanks removed). */
function headingTitle(line: string): string | null {
  const [heading] = ask<Array<{ level: number; title: string }>>("note.headings", { text: line });
  return heading?.level === 1 ? heading.title : null;
}

/** The text with its leading heading set to `title`. */
export function withLeadingHeading(text: string, title: string): string {
  return text.replace(LEADING_HEADING, (_line, blanks: string) => `${blanks}# ${title}`);
}

/**
 * Renames the page after the leading heading of its saved text, unless they already agree. On
 * refusal: an error toast, and the heading set back to the page's title and saved. Resolves false
 * when that save failed (the editor opens again to show it).
 */
async function renameAfterHeading(draft: Draft, lease: number): Promise<boolean> {
  const line = leadingHeadingLine(draft.sent);
  const title = line === null ? null : headingTitle(line);
  if (title === null || title.trim() === "" || ask<{ titled: boolean }>("note.titled", { id: draft.id, text: draft.sent }).titled) return true;
  let failure: OpError | null = null;
  if (await dispatch("page.rename", { id: draft.id, title }, { onError: (error) => (failure = error) })) return true;
  const { message, hint } = refusalOf(failure, "Could not rename");
  showToast(hint ? `${message} · try ‘${hint}’` : message, { tone: "error" });
  recordEdit(draft, withLeadingHeading(draft.body, titleOfRecord(draft.id)));
  return saveDraft(draft, lease, false);
}

/**
 * A final save, then the heading rename when `rename` asks for it. Resolves true when editing may
 * close: everything is saved and the title agrees with the text.
 */
export async function commitDraft(draft: Draft, lease: number, rename: boolean): Promise<boolean> {
  if (!(await saveDraft(draft, lease, false))) return false;
  if (!rename) return true;
  const naming = renameAfterHeading(draft, lease);
  draft.naming = naming;
  try {
    return await naming;
  } finally {
    draft.naming = null;
    draft.renameHeading = false;
  }
}
