// The window's one passphrase prompt: `request` opens it and resolves with the chosen
// passphrase, or null when it is cancelled; a new request cancels the pending one.
import { signal } from "@preact/signals";

interface PendingPrompt {
  title: string;
  resolve: (passphrase: string | null) => void;
}

export const promptRequest = signal<PendingPrompt | null>(null);

export function requestPassphrase(title: string): Promise<string | null> {
  cancelPassphrase();
  return new Promise((resolve) => {
    promptRequest.value = { title, resolve };
  });
}

/** Ends the open prompt with `passphrase` (null: cancelled). */
export function finishPassphrase(passphrase: string | null): void {
  const pending = promptRequest.value;
  promptRequest.value = null;
  pending?.resolve(passphrase);
}

export function cancelPassphrase(): void {
  finishPassphrase(null);
}

export function passphrasePromptOpen(): boolean {
  return promptRequest.value !== null;
}
