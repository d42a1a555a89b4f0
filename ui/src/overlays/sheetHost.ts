// The sheet host's state: which sheet the location addresses, the open sheet's draft (is it dirty,
// how to read its unsaved input, the element to give focus back to) and the last discarded draft.
// A dirty sheet is never lost silently: whenever its address leaves the location (closed, replaced
// or left through history), its input is kept and a "Draft discarded" toast offers to bring it back.
import { signal, type ReadonlySignal } from "@preact/signals";
import { showToast } from "../core/toasts";
import { readSheetAddress, writeSheetAddress, type SheetAddress } from "./sheetAddress";

/** How the host reaches the location; the workspace connects its router. */
export interface SheetLocation {
  /** The `sheet` parameter of the current location. */
  address: ReadonlySignal<string | null>;
  /** Sets or removes the parameter, pushing a history entry or replacing the current one. */
  set(raw: string | null, how: "push" | "replace"): void;
  /** Goes one entry back in history; false when there is none. */
  back(): boolean;
}

export interface DiscardedDraft {
  raw: string;
  data: unknown;
}

interface DraftState {
  dirty: boolean;
  snapshot: (() => unknown) | null;
  /** The element focused when the sheet was opened. */
  opener: HTMLElement | null;
  /** The address whose opening pushed a history entry. */
  pushed: string | null;
}

const emptyDraft = (): DraftState => ({ dirty: false, snapshot: null, opener: null, pushed: null });

let location: SheetLocation | null = null;
let draft: DraftState = emptyDraft();
/** The last discarded draft, offered to the sheet that opens at the same address. */
let lastDraft: DiscardedDraft | null = null;
/** The sheet the location addresses. */
export const openSheetAddress = signal<SheetAddress | null>(null);

/** The address of the sheet shown, as the location wrote it. */
function shownRaw(): string | null {
  return openSheetAddress.peek()?.raw ?? null;
}

function follow(raw: string | null): void {
  const address = readSheetAddress(raw);
  const leaving = shownRaw();
  if ((address?.raw ?? null) === leaving) return;
  if (leaving !== null && draft.dirty) keepDiscardedDraft(leaving);
  // A sheet opened by the location alone has no opener; a closed one keeps its opener until the
  // host has given focus back.
  const fresh = leaving === null;
  draft = { ...emptyDraft(), opener: fresh ? null : draft.opener, pushed: fresh ? null : draft.pushed };
  openSheetAddress.value = address;
}

function keepDiscardedDraft(raw: string): void {
  let data: unknown = null;
  try {
    data = draft.snapshot?.() ?? null;
  } catch {
    // A sheet that cannot say its input still gets the toast; it reopens empty.
  }
  lastDraft = { raw, data };
  showToast("Draft discarded", { action: { label: "Undo", run: () => reopen(raw) } });
}

function reopen(raw: string): void {
  if (!location) return;
  const address = readSheetAddress(raw);
  if (address) openSheet(address.kind, address.args);
}

/** Connects the host to the location; the returned function disconnects it. */
export function connectSheets(connected: SheetLocation): () => void {
  location = connected;
  follow(connected.address.peek());
  const stop = connected.address.subscribe(follow);
  return () => {
    stop();
    if (location === connected) location = null;
    draft = emptyDraft();
    openSheetAddress.value = null;
  };
}

/** Opens a sheet: over the page with a new history entry, or in place of the open sheet. */
export function openSheet(kind: string, args: Readonly<Record<string, string>> = {}): void {
  if (!location) return;
  const raw = writeSheetAddress(kind, args);
  if (shownRaw() === null) {
    const focused = document.activeElement;
    const opener = focused instanceof HTMLElement && focused !== document.body ? focused : null;
    location.set(raw, "push");
    draft = { ...emptyDraft(), opener, pushed: raw };
  } else {
    const pushed = draft.pushed;
    location.set(raw, "replace");
    draft = { ...draft, pushed: pushed === null ? null : raw };
  }
}

/** Closes the open sheet: back through the entry it pushed, else by removing the parameter. */
export function closeSheet(): void {
  const shown = shownRaw();
  if (!location || shown === null) return;
  if (draft.pushed === shown && location.back()) return;
  location.set(null, "replace");
}

/** The open sheet says whether it holds unsaved input and how to read it. */
export function setSheetDirty(dirty: boolean, snapshot?: () => unknown): void {
  draft = { ...draft, dirty, snapshot: dirty ? (snapshot ?? draft.snapshot) : null };
}

/** The draft discarded at this address, handed over once. */
export function takeDraftFor(raw: string): unknown {
  if (!lastDraft || lastDraft.raw !== raw) return undefined;
  const data = lastDraft.data;
  lastDraft = null;
  return data;
}

/** The element that was focused when the open sheet was opened. */
export function sheetOpener(): HTMLElement | null {
  return draft.opener;
}
