// The backend the write path and the views talk to, once the shell has registered it.
import type { Backend } from "./localBackend";

let current: Backend | null = null;

export function registerBackend(backend: Backend | null): void {
  current = backend;
}

export function currentBackend(): Backend {
  if (current === null) throw new Error("backend not ready");
  return current;
}
