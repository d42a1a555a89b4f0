// The write tasks that are running: a recovery reload never cuts one short, and save-all waits for
// them and learns whether any of them failed.
import { signal } from "@preact/signals";

const running = signal(0);
/** Each running task's outcome: true when it did what it was asked. */
const inFlight = new Set<Promise<boolean>>();

/** Runs a write task; `succeeded` tells from its result whether it did what it was asked. */
export async function runWriteTask<T>(task: () => Promise<T>, succeeded: (result: T) => boolean = () => true): Promise<T> {
  running.value += 1;
  let settle: (outcome: boolean) => void = () => {};
  const outcome = new Promise<boolean>((resolve) => (settle = resolve));
  inFlight.add(outcome);
  try {
    const result = await task();
    settle(succeeded(result));
    return result;
  } catch (error) {
    settle(false);
    throw error;
  } finally {
    inFlight.delete(outcome);
    running.value -= 1;
  }
}

export function reloadSafe(): boolean {
  return running.value === 0;
}

const WAIT_ROUNDS = 10;

/**
 * Waits for the running write tasks, round after round while new ones start (at most ten rounds):
 * "failed" when one of them did not do what it was asked, "running" when some still run after that.
 */
export async function settleWriteTasks(): Promise<"settled" | "failed" | "running"> {
  for (let round = 0; round < WAIT_ROUNDS && inFlight.size > 0; round += 1) {
    const outcomes = await Promise.all([...inFlight]);
    if (outcomes.includes(false)) return "failed";
  }
  return inFlight.size > 0 ? "running" : "settled";
}
