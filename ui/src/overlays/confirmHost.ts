// The confirm dialog's state: one question at a time. Asking again answers the earlier question
// as cancelled; every answer gives focus back to the element focused before the first question.
import { signal } from "@preact/signals";
import type { ConfirmAnswer, ConfirmRequest } from "./overlayTypes";

export interface AskedConfirm {
  request: ConfirmRequest;
  answer: (answer: ConfirmAnswer) => void;
  /** Tells a new question from the one it replaces. */
  serial: number;
}

export const askedConfirm = signal<AskedConfirm | null>(null);
let serial = 0;
let opener: HTMLElement | null = null;

export function askConfirm(request: ConfirmRequest): Promise<ConfirmAnswer> {
  const earlier = askedConfirm.peek();
  if (earlier) earlier.answer({ ok: false });
  else opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  return new Promise((resolve) => {
    serial += 1;
    const asked: AskedConfirm = {
      request,
      serial,
      answer: (answer) => {
        if (askedConfirm.peek() !== asked) return;
        askedConfirm.value = null;
        resolve(answer);
      },
    };
    askedConfirm.value = asked;
  });
}

/** Answers the open question and gives focus back to where it was before the dialog. */
export function answerConfirm(answer: ConfirmAnswer): void {
  const asked = askedConfirm.peek();
  if (!asked) return;
  asked.answer(answer);
  if (opener?.isConnected) opener.focus();
  opener = null;
}
