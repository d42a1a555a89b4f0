// The user's preferences: a flat map of dotted keys to JSON values, overlaid on defaults. The
// shell initialises it from the vault and writes every change back through the backend.
import { signal } from "@preact/signals";

export type Prefs = Readonly<Record<string, unknown>>;
export type PrefsListener = (next: Prefs, previous: Prefs) => void;

export const DEFAULT_PREFS: Prefs = Object.freeze({
  theme: "dark",
  "sidebar.business": "expanded",
  trees: {},
  terminal: { open: false },
  recent: [],
  usage: {},
  deviceName: "mac",
  collapsed: {},
  panes: {},
  "sidebar.realestate": "expanded",
  "todos.layout": {},
  "todos.group": {},
});

const DEVICE_LOCAL_KEYS = new Set(["theme", "panes", "deviceName", "dnd.touch", "amounts.hidden"]);

/** Keys that describe this device rather than the vault's content. */
export function isDeviceLocalKey(key: string): boolean {
  return DEVICE_LOCAL_KEYS.has(key) || key.startsWith("sidebar.") || key.startsWith("lock.");
}

/** The defaults overlaid with the stored preferences (only device-local ones under `lock.db`). */
export function mergePrefs(stored: Prefs): Prefs {
  const lockedDatabase = stored["lock.db"] !== undefined;
  const merged: Record<string, unknown> = { ...DEFAULT_PREFS };
  for (const [key, value] of Object.entries(stored)) {
    if (!lockedDatabase || isDeviceLocalKey(key)) merged[key] = value;
  }
  return merged;
}

let current: Prefs = DEFAULT_PREFS;
let listener: PrefsListener | null = null;

/** Rises whenever the preferences change (here or adopted from another window): views read them again. */
export const prefsVersion = signal(0);

export function initPrefs(stored: Prefs, onChange: PrefsListener | null): void {
  current = mergePrefs(stored);
  listener = onChange;
  prefsVersion.value += 1;
}

export function getPref<T = unknown>(key: string): T | undefined {
  return current[key] as T | undefined;
}

export function setPref(key: string, value: unknown): void {
  const previous = current;
  const next: Record<string, unknown> = { ...previous };
  if (value === undefined) delete next[key];
  else next[key] = value;
  current = next;
  prefsVersion.value += 1;
  listener?.(next, previous);
}

export function updatePref<T>(key: string, update: (value: T | undefined) => T): void {
  setPref(key, update(getPref<T>(key)));
}
