// Writes preference changes back to the vault. A write remembers the latest map; a failed write
// is reported and retried with the latest map at the next flush.

export interface PrefsWriter {
  write(next: Record<string, unknown>, previous: Record<string, unknown>): void;
  flush(): Promise<void>;
}

export function createPrefsWriter(
  savePrefs: (next: Record<string, unknown>, base: Record<string, unknown>) => Promise<void>,
  report: (message: string) => void,
): PrefsWriter {
  let latest: Record<string, unknown> | null = null;
  let base: Record<string, unknown> | null = null;
  let failed = false;
  let writing: Promise<void> = Promise.resolve();

  function start(next: Record<string, unknown>, from: Record<string, unknown>): Promise<void> {
    writing = savePrefs(next, from).then(
      () => {
        failed = false;
      },
      (error: unknown) => {
        failed = true;
        base = from;
        report(error instanceof Error && error.message ? error.message : "Could not save preferences");
      },
    );
    return writing;
  }

  return {
    write(next, previous) {
      latest = next;
      start(next, failed && base ? base : previous);
    },
    async flush() {
      await writing;
      if (failed && latest && base) await start(latest, base);
      if (failed) throw new Error("Could not save preferences");
    },
  };
}
