// Short notices at the edge of the window: success messages with Undo, failures in the error
// tone. At most the last three are shown; each closes by itself after its display time.
import { signal } from "@preact/signals";
import { ask } from "./coreQuery";

const MAX_SHOWN = 3;
const DEFAULT_MS = 6000;
const MIN_RESUME_MS = 800;

export interface ToastAction {
  label: string;
  run: () => void;
}

export interface ToastOptions {
  name?: string;
  undoTx?: string;
  action?: ToastAction;
  tone?: "error";
  ms?: number;
}

export interface ShownToast {
  id: number;
  text: string;
  name?: string;
  undoTx?: string;
  action?: ToastAction;
  tone?: "error";
}

interface Timer {
  handle: ReturnType<typeof setTimeout> | null;
  remaining: number;
  startedAt: number;
}

export const toasts = signal<readonly ShownToast[]>([]);
const timers = new Map<number, Timer>();
let lastId = 0;

function startTimer(id: number, ms: number): void {
  const timer: Timer = { handle: setTimeout(() => dismissToast(id), ms), remaining: ms, startedAt: Date.now() };
  timers.set(id, timer);
}

/**
 * A name as toasts show it (the core's rule): white space collapsed and trimmed; longer than 32
 * characters, its first 31 (trailing spaces removed) and "…".
 */
export function toastText(text: string): string {
  return ask<string>("toastText", { text });
}

export function showToast(text: string, options: ToastOptions = {}): number {
  lastId += 1;
  const id = lastId;
  const toast: ShownToast = { id, text };
  if (options.name && text.includes(options.name)) {
    const name = toastText(options.name);
    toast.name = name;
    toast.text = text.replace(options.name, () => name);
  }
  if (options.undoTx) toast.undoTx = options.undoTx;
  if (options.action) toast.action = options.action;
  if (options.tone) toast.tone = options.tone;
  const shown = [...toasts.value, toast];
  for (const dropped of shown.slice(0, -MAX_SHOWN)) clearTimer(dropped.id);
  toasts.value = shown.slice(-MAX_SHOWN);
  startTimer(id, options.ms ?? DEFAULT_MS);
  return id;
}

function clearTimer(id: number): void {
  const timer = timers.get(id);
  if (timer?.handle) clearTimeout(timer.handle);
  timers.delete(id);
}

export function dismissToast(id: number): void {
  clearTimer(id);
  toasts.value = toasts.value.filter((toast) => toast.id !== id);
}

/** Stops a toast's countdown (while it is hovered or focused). */
export function pauseToast(id: number): void {
  const timer = timers.get(id);
  if (!timer?.handle) return;
  clearTimeout(timer.handle);
  timer.handle = null;
  timer.remaining -= Date.now() - timer.startedAt;
}

/** Continues the countdown with the remaining time, at least 800 ms. */
export function resumeToast(id: number): void {
  const timer = timers.get(id);
  if (!timer || timer.handle) return;
  startTimer(id, Math.max(timer.remaining, MIN_RESUME_MS));
}

export function clearToasts(): void {
  for (const toast of toasts.value) clearTimer(toast.id);
  toasts.value = [];
}
