// The details panel's state: which pane's entry it shows, if any. The toggle (Ctrl/⌘ Alt \ and each
// strip's button) closes an open panel, else opens it for the given pane when that pane shows an
// entry; closing gives the focus back to where it was when the panel opened.
import { signal } from "@preact/signals";
import type { PaneNumber } from "./panes";
import { returnFocusLater } from "./returnFocus";

export class DetailsToggle {
  /** The pane whose entry the panel shows, or null when it is closed. */
  readonly pane = signal<PaneNumber | null>(null);
  /** The tab the panel opens on ("Details" when null). */
  readonly tab = signal<string | null>(null);
  private opener: Element | null = null;

  /** `entryIn` answers the entry a pane shows, or null. */
  constructor(private readonly entryIn: (pane: PaneNumber) => string | null) {}

  /** False when declined: the panel is closed and the pane shows no entry. */
  toggle(pane: PaneNumber): boolean {
    if (this.close()) return true;
    if (this.entryIn(pane) === null) return false;
    this.opener = document.activeElement;
    this.tab.value = null;
    this.pane.value = pane;
    return true;
  }

  /** Opens the panel on a tab for the pane's entry (the status line's backlinks button). */
  show(pane: PaneNumber, tab: string): void {
    if (this.entryIn(pane) === null) return;
    if (this.pane.peek() === null) this.opener = document.activeElement;
    this.tab.value = tab;
    this.pane.value = pane;
  }

  /** Closes the panel; false when it was not open. */
  close(): boolean {
    if (this.pane.peek() === null) return false;
    this.pane.value = null;
    returnFocusLater(this.opener);
    this.opener = null;
    return true;
  }

  /** The entry the open panel shows, or null. */
  shownEntry(): string | null {
    const pane = this.pane.value;
    return pane === null ? null : this.entryIn(pane);
  }
}
