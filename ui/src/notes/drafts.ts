// Drafts of note texts: one per open note and vault session, kept for the whole window. A draft
// remembers the text the store last accepted (`sent`) and its tag (`base`), so a save made from
// an older text is refused instead of overwriting another window's edit.
import { dispatch } from "../core/actions";
import { appState } from "../core/appState";
import { ask } from "../core/coreQuery";
import { journal } from "./journalCore";

export interface Draft {
  key: string;
  id: string;
  body: string;
  sent: string;
  base: string;
  error: string;
  sending: string | null;
  pending: Promise<boolean> | null;
  revision: number;
  owner: number;
  active: boolean;
  /** An editor shows it. */
  mounted: boolean;
  /** The leading heading was edited and may rename the page when the editor commits. */
  renameHeading: boolean;
  /** The rename of the page after its heading, while it runs. */
  naming: Promise<boolean> | null;
}

const drafts = new Map<string, Draft>();
let lastLease = 0;

function sessionChannel(): string {
  return appState.status.value?.channel ?? "";
}

export function isDirty(draft: Draft): boolean {
  return draft.body !== draft.sent;
}

/** Opens (or takes over) the draft of a note. `recovered` is true when it held unsaved text. */
export function openDraft(id: string, stored: string, etag: string): { draft: Draft; lease: number; recovered: boolean } {
  const key = `${sessionChannel()}|${id}`;
  let draft = drafts.get(key);
  const recovered = draft !== undefined && (isDirty(draft) || draft.pending !== null);
  if (!draft) {
    draft = { key, id, body: stored, sent: stored, base: etag, error: "", sending: null, pending: null, revision: 0, owner: 0, active: false, mounted: false, renameHeading: false, naming: null };
    drafts.set(key, draft);
  } else if (!recovered) {
    Object.assign(draft, { body: stored, sent: stored, base: etag, error: "" });
  }
  draft.owner = ++lastLease;
  draft.active = true;
  return { draft, lease: draft.owner, recovered };
}

export function recordEdit(draft: Draft, text: string): void {
  draft.body = text;
  draft.revision += 1;
}

/** The note has a draft in this window holding unsaved text: its next editor opens editing by itself. */
export function hasUnsavedDraft(id: string): boolean {
  const draft = drafts.get(`${sessionChannel()}|${id}`);
  return draft !== undefined && (isDirty(draft) || draft.pending !== null);
}

/** The rename in flight of the note's draft, which opening an editor for it waits for. */
export function renameInFlight(id: string): Promise<boolean> | null {
  return drafts.get(`${sessionChannel()}|${id}`)?.naming ?? null;
}

/** Lets go of a draft; a clean one with nothing in flight is dropped. */
export function releaseDraft(draft: Draft, lease: number): void {
  if (draft.owner !== lease) return;
  draft.active = false;
  draft.mounted = false;
  if (!isDirty(draft) && draft.pending === null) drafts.delete(draft.key);
}

async function sendOnce(draft: Draft): Promise<boolean> {
  const text = draft.body;
  draft.sending = text;
  let message = "";
  const result = await dispatch(
    "body.set",
    { id: draft.id, body: text, base: draft.base },
    { quiet: true, onError: (error) => (message = error.message) },
  );
  draft.sending = null;
  if (result) {
    draft.sent = text;
    draft.base = journal.bodyTag(text);
    draft.error = "";
    return true;
  }
  draft.error = message || "Vossa could not save this note.";
  return false;
}

/**
 * Saves the draft. An autosave does nothing when more edits arrived while it waited; a final
 * save repeats while the draft is still dirty. Resolves true when the draft is clean.
 */
export async function saveDraft(draft: Draft, lease: number | null, auto: boolean): Promise<boolean> {
  const revision = draft.revision;
  const channel = sessionChannel();
  while (draft.pending) await draft.pending;
  if ((lease !== null && draft.owner !== lease) || channel !== sessionChannel() || !draft.key.startsWith(`${channel}|`)) return false;
  if (auto && draft.revision !== revision) return !isDirty(draft);
  if (!isDirty(draft)) {
    draft.error = "";
    return true;
  }
  const run = (async () => {
    let saved = await sendOnce(draft);
    while (saved && !auto && isDirty(draft)) saved = await sendOnce(draft);
    return saved && !isDirty(draft);
  })();
  draft.pending = run;
  try {
    return await run;
  } finally {
    draft.pending = null;
  }
}

/** The note's text as the store holds it now, and its tag; null for a note without text. */
export function storedText(id: string): { text: string; tag: string } | null {
  return ask<{ text: string; tag: string } | null>("body", { id });
}

/** What an open editor does after the store changed. */
export type StoreUpdate =
  | { kind: "none" }
  | { kind: "show"; text: string }
  | { kind: "conflict"; theirs: string; etag: string };

/**
 * Compares the store's text now (never a copy handed down earlier, which may be older than what
 * was saved since) with the draft and the text the editor shows. The editor is given the stored
 * text only while the draft holds nothing unsaved and the editor shows exactly the draft;
 * otherwise a different stored text is a conflict for the user to settle.
 */
export function storeUpdate(draft: Draft, shown: string): StoreUpdate {
  const stored = storedText(draft.id);
  if (!stored || stored.tag === draft.base) return { kind: "none" };
  // This window's own save in flight: the draft takes its new base when the save returns.
  if (draft.sending === stored.text) return { kind: "none" };
  if (stored.text === draft.body) {
    adoptStored(draft, stored.text, stored.tag, stored.text);
    return { kind: "none" };
  }
  if (isDirty(draft) || draft.pending !== null || shown !== draft.body) return { kind: "conflict", theirs: stored.text, etag: stored.tag };
  adoptStored(draft, stored.text, stored.tag, stored.text);
  return { kind: "show", text: stored.text };
}

/** The stored text changed: takes it over as the new base (after "Show both" or "Use theirs"). */
export function adoptStored(draft: Draft, stored: string, etag: string, body: string): void {
  draft.sent = stored;
  draft.base = etag;
  draft.body = body;
  draft.revision += 1;
  draft.error = "";
}

/** The message of a save that failed without saying why. */
export const NOT_SAVED = "Note could not be saved";

/** Why a draft was not saved, as save-all reports it. */
function draftFailure(draft: Draft): string {
  if (draft.active) return draft.error || NOT_SAVED;
  let title = "Untitled";
  try {
    title = journal.entry(draft.id).title || "Untitled";
  } catch {
    // An entry that is gone keeps the plain name.
  }
  return `“${title}” was not saved: ${draft.error || "unknown error"}. Copy or discard its text from the unsaved notes list, then try again.`;
}

/** Saves every draft that holds unsaved text; the first failure's message, or null when all were saved. */
export async function flushDrafts(): Promise<string | null> {
  for (const draft of [...drafts.values()]) {
    if ((isDirty(draft) || draft.pending) && !(await saveDraft(draft, null, false))) return draftFailure(draft);
  }
  return null;
}
