// The real core behind the write path for tests of the todo views: an empty journal store, the
// clock at a given Ljubljana wall-clock time, todos added by their phrase, and a wait for the
// write path and the views it changes.
import { act } from "preact/test-utils";
import { vi } from "vitest";
import { loadCore, unwrap } from "../../src/core/core";
import { storeChanged } from "../../src/core/appState";
import { registerBackend } from "../../src/core/backendRegistry";
import { createLocalBackend } from "../../src/core/localBackend";
import { UndoHistory } from "../../src/core/undoHistory";
import { setWriteContext } from "../../src/core/writeContext";
import { settleWriteTasks } from "../../src/core/writeTasks";
import { dispatch } from "../../src/core/writePath";

/** Where the write context's `go` went, in order. */
export const visited: string[] = [];

export async function openEmptyStore(): Promise<void> {
  const core = await loadCore();
  unwrap(core.openStored(null, "journal", true));
  const local = createLocalBackend({ core, kind: "journal", save: async () => {}, loaded: () => {}, changed: storeChanged });
  registerBackend(local.backend);
  visited.length = 0;
  setWriteContext({ core, history: new UndoHistory(), go: (hash) => visited.push(hash), currentPath: () => "/notes", deviceName: () => "desk" });
}

/** Sets the clock to a wall-clock time in Ljubljana in March 2026 (UTC+1). */
export function setLjubljana(local: string): void {
  vi.setSystemTime(new Date(`${local}+01:00`));
}

/** Adds a todo from a phrase ("Call Alex fri 17:00"); answers its id. */
export async function addTodo(text: string): Promise<string> {
  const added = await dispatch("todo.add", { text }, { quiet: true });
  const id = added?.changes.find((change) => change.kind === "rec")?.id;
  if (typeof id !== "string") throw new Error(`todo.add refused ${text}`);
  return id;
}

/** Waits for the write path's work (and the views it changes) to finish. */
export async function settle(): Promise<void> {
  await act(async () => {
    await settleWriteTasks();
    for (let round = 0; round < 20; round += 1) await Promise.resolve();
  });
}
