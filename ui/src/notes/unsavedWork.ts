// The window's unsaved work: editors that hold changes not yet in the store register here, so
// that locking, closing or leaving first saves them. Work whose view went away while still dirty
// is detached and offered in the "Unsaved work" panel.
import { signal } from "@preact/signals";

export interface UnsavedEntry {
  key: number;
  title: string;
  isDirty: () => boolean;
  /** Saves; resolves true when nothing is left unsaved. */
  save: () => Promise<boolean>;
  discard: () => void;
  download?: () => void;
  detached: boolean;
  error: string;
}

export interface UnsavedHandle {
  /** The owner's dirty state changed. */
  changed: () => void;
  /** The owner goes away: kept (detached) while dirty, else dropped. */
  detach: () => void;
  discard: () => void;
}

let nextKey = 1;
const entries = new Map<number, UnsavedEntry>();

/** The detached entries, for the "Unsaved work" panel. */
export const detachedWork = signal<readonly UnsavedEntry[]>([]);

function publish(): void {
  detachedWork.value = [...entries.values()].filter((entry) => entry.detached && entry.isDirty());
}

export function registerUnsaved(
  title: string,
  isDirty: () => boolean,
  save: () => Promise<boolean>,
  discard: () => void,
  download?: () => void,
): UnsavedHandle {
  const key = nextKey++;
  const entry: UnsavedEntry = { key, title, isDirty, save, discard, download, detached: false, error: "" };
  entries.set(key, entry);
  return {
    changed: () => {
      if (entry.detached && !entry.isDirty()) entries.delete(key);
      publish();
    },
    detach: () => {
      if (entry.isDirty()) entry.detached = true;
      else entries.delete(key);
      publish();
    },
    discard: () => {
      entry.discard();
      entries.delete(key);
      publish();
    },
  };
}

/** Saves one entry; a detached entry that saved leaves the registry. */
export async function saveEntry(entry: UnsavedEntry): Promise<boolean> {
  let saved = false;
  try {
    saved = await entry.save();
    entry.error = saved ? "" : entry.error || "Not saved";
  } catch (error) {
    entry.error = error instanceof Error ? error.message : String(error);
  }
  if (saved && entry.detached) entries.delete(entry.key);
  publish();
  return saved;
}

/** Saves the registered pieces of work one after another; the first failure stops it and is returned. */
export async function flushUnsaved(): Promise<string | null> {
  for (const entry of [...entries.values()]) {
    if (entry.isDirty() && !(await saveEntry(entry))) return entry.error;
  }
  return null;
}

export function discardEntry(entry: UnsavedEntry): void {
  entry.discard();
  entries.delete(entry.key);
  publish();
}
