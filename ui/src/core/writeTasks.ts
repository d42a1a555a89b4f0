// Counts the write tasks that are running, so that a recovery reload never cuts one short.
import { signal } from "@preact/signals";

const running = signal(0);

export async function runWriteTask<T>(task: () => Promise<T>): Promise<T> {
  running.value += 1;
  try {
    return await task();
  } finally {
    running.value -= 1;
  }
}

export function reloadSafe(): boolean {
  return running.value === 0;
}
