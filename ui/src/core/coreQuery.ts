// Questions to the core from the views. Every rule and list lives in the core; `ask` asks once,
// `read` keeps the answer until the store changes (its version rises). Callers treat answers as
// read-only.
import { appState } from "./appState";
import { unwrapAnswer } from "./opError";
import { writeContext } from "./writeContext";

/** Asks the core; a refusal is thrown as an `OpError` with the core's message. */
export function ask<T>(method: string, args: object = {}): T {
  return unwrapAnswer<T>(writeContext().core.call(method, args));
}

const answers = new Map<string, unknown>();
let answersVersion = -1;

/** Asks the core, or answers from what it said about this store version. */
export function read<T>(method: string, args: object = {}): T {
  const version = appState.version.peek();
  if (version !== answersVersion) {
    answers.clear();
    answersVersion = version;
  }
  const key = `${method} ${JSON.stringify(args)}`;
  if (!answers.has(key)) answers.set(key, ask<T>(method, args));
  return answers.get(key) as T;
}
