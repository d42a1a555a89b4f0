// The command palette's state while it is open: the pane it was opened from (entries chosen in it
// open there), the query, the scope, the highlighted row, whether a choice is running and the
// alert line. Closing forgets all of it; focus goes back to where it was when it opened.
import { computed, signal } from "@preact/signals";
import type { PaneNumber } from "../workspace/panes";

export type PaletteScope = "all" | "commands" | "create";

export interface PaletteSession {
  /** The pane it was opened from; entries chosen here open there. */
  pane: PaneNumber;
  /** Opened to add a pane: the chosen entry opens in a new pane. */
  addsPane: boolean;
  query: string;
  scope: PaletteScope;
  /** The highlighted row's position. */
  highlighted: number;
  /** A choice is running: the input and buttons are disabled and Escape waits. */
  busy: boolean;
  /** The alert line: a refusal or failure of the last choice. */
  error: string;
  /** Tells one opening from the next. */
  serial: number;
}

export const palette = signal<PaletteSession | null>(null);
export const paletteIsOpen = computed(() => palette.value !== null);

let serial = 0;
let opener: Element | null = null;

/**
 * Opens the palette for a pane with an empty query, or moves the open palette to that pane. With
 * `addsPane`, the entry chosen opens in a new pane beside it.
 */
export function openPalette(pane: PaneNumber, addsPane = false): void {
  const open = palette.peek();
  if (open) {
    palette.value = { ...open, pane, addsPane };
    return;
  }
  opener = document.activeElement;
  serial += 1;
  palette.value = { pane, addsPane, query: "", scope: "all", highlighted: 0, busy: false, error: "", serial };
}

/**
 * Closes the palette, forgetting its query. Focus goes back to where it was, unless what was
 * chosen takes it (a new entry's text).
 */
export function closePalette(returnFocus = true): void {
  if (!palette.peek()) return;
  palette.value = null;
  const returning = opener;
  opener = null;
  if (returnFocus && returning instanceof HTMLElement && returning.isConnected) returning.focus();
}

/** Opens the palette for a pane, or closes it when it is open and no choice is running. */
export function togglePalette(pane: PaneNumber): void {
  const open = palette.peek();
  if (!open) openPalette(pane);
  else if (!open.busy) closePalette();
}

/** Changes the open palette; nothing when it is closed. */
export function updatePalette(change: Partial<Omit<PaletteSession, "serial">>): void {
  const open = palette.peek();
  if (open) palette.value = { ...open, ...change };
}
