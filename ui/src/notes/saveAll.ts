// Save-all: run before every navigation that leaves an editor, every pane or tab change, lock,
// close and creation. The registered unsaved work saves (every field holding input registers
// there, so the focus can stay where it is), running edits are waited for, every dirty text draft
// saves, and running edits are waited for again. The first failure stops it; its message says
// what to do.
import { settleWriteTasks } from "../core/writeTasks";
import { flushDrafts, NOT_SAVED } from "./drafts";
import { flushUnsaved } from "./unsavedWork";

let lastFailure = "";

async function runningEditsFailure(): Promise<string | null> {
  const outcome = await settleWriteTasks();
  if (outcome === "failed") return "An edit could not be saved. Return to your draft.";
  if (outcome === "running") return "An edit is still saving. Try again.";
  return null;
}

/** Saves everything; null when all is saved, else why not. */
export async function saveAll(): Promise<string | null> {
  const failure =
    (await flushUnsaved()) ?? (await runningEditsFailure()) ?? (await flushDrafts()) ?? (await runningEditsFailure());
  lastFailure = failure ?? "";
  return failure;
}

/** Saves everything; true when all is saved (`saveFailure` then says why not). */
export async function saveAllWork(): Promise<boolean> {
  return (await saveAll()) === null;
}

/** Why the last save-all failed. */
export function saveFailure(): string {
  return lastFailure || NOT_SAVED;
}
