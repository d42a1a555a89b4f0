// The state of a host that shows one floating panel at a time (the menu, the picker): opening
// replaces what is shown; closing gives focus back to the anchor element, dismissing (a press
// elsewhere) leaves focus where the press put it.
import { signal, type ReadonlySignal } from "@preact/signals";
import type { Anchor } from "./overlayTypes";

export interface Shown<T> {
  request: T;
  /** Tells a replacing panel from the one it replaces. */
  serial: number;
}

export interface FloatingHost<T> {
  shown: ReadonlySignal<Shown<T> | null>;
  open(request: T): void;
  close(): void;
  dismiss(): void;
}

export function anchorElement(anchor: Anchor | undefined): Element | null {
  return anchor && "element" in anchor ? anchor.element : null;
}

export function floatingHost<T>(anchorOf: (request: T) => Anchor | undefined): FloatingHost<T> {
  const shown = signal<Shown<T> | null>(null);
  let serial = 0;
  const dismiss = () => {
    shown.value = null;
  };
  return {
    shown,
    open(request) {
      serial += 1;
      shown.value = { request, serial };
    },
    close() {
      const current = shown.peek();
      dismiss();
      const element = current ? anchorElement(anchorOf(current.request)) : null;
      if (element instanceof HTMLElement || element instanceof SVGElement) element.focus();
    },
    dismiss,
  };
}
