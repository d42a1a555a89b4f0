// The entry points views call to change the store. Each call is a counted write task; the write
// path itself is loaded on first use, and a failure to load it starts the recovery reload.
import { runWriteTask } from "./writeTasks";
import type { DispatchOptions, Step } from "./writePath";
import type { OpResult } from "./writeTypes";

type WritePathModule = typeof import("./writePath");

let onLoadFailure: () => void = () => {};

/** What to do when the write path cannot be loaded (the shell's chunk-failure recovery). */
export function onWritePathLoadFailure(handler: () => void): void {
  onLoadFailure = handler;
}

/** Runs a use of the write path as a write task; a result equal to `failed` counts as a failure. */
async function withWritePath<T>(use: (module: WritePathModule) => Promise<T>, failed: T): Promise<T> {
  return runWriteTask(async () => {
    let module: WritePathModule;
    try {
      module = await import("./writePath");
    } catch {
      onLoadFailure();
      return failed;
    }
    return use(module);
  }, (result) => failed === undefined || result !== failed);
}

export function dispatch(op: string, args: Record<string, unknown> = {}, options: DispatchOptions = {}): Promise<OpResult | null> {
  return withWritePath((module) => module.dispatch(op, args, options), null);
}

export function dispatchMany(steps: Step[], label: string, options: DispatchOptions = {}): Promise<OpResult | null> {
  return withWritePath((module) => module.dispatchMany(steps, label, options), null);
}

export function undo(txId?: string): Promise<void> {
  return withWritePath((module) => module.undo(txId), undefined);
}

export function redo(): Promise<void> {
  return withWritePath((module) => module.redo(), undefined);
}
