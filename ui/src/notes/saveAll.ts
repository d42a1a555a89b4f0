// Saves everything the notes hold: the text drafts first, then the other registered work (the
// check-in forms and titles). Used before locking, closing, leaving and creating.
import { flushDrafts } from "./drafts";
import { flushUnsaved } from "./unsavedWork";

export async function saveAllWork(): Promise<boolean> {
  const texts = await flushDrafts();
  const rest = await flushUnsaved();
  return texts && rest;
}
