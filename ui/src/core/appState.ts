// The application state every view reads: whether the store is ready, its version (raised when
// the live store changes), the clock, the layout flags and the backend's status.
import { computed, signal } from "@preact/signals";
import { readClock } from "./applicationClock";

export interface BackendStatus {
  online: boolean;
  pending: number;
  locked: boolean;
  channel: string;
}

const firstReading = readClock();

export const appState = {
  version: signal(0),
  ready: signal(false),
  now: signal(firstReading.iso),
  today: signal(firstReading.today),
  width: signal(typeof window === "undefined" ? 1024 : window.innerWidth),
  status: signal<BackendStatus | null>(null),
  backendKind: signal<"local" | null>(null),
  error: signal(""),
  chunkFailed: signal(false),
  notices: signal<readonly string[]>([]),
};

export const phone = computed(() => appState.width.value < 761);
export const rail = computed(() => appState.width.value >= 761 && appState.width.value <= 999);

/** The live store changed: every view asks the core again. */
export function storeChanged(): void {
  appState.version.value += 1;
}

export function refreshClock(): void {
  const reading = readClock();
  appState.now.value = reading.iso;
  appState.today.value = reading.today;
}
