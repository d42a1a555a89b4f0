// The selection of a list's rows (the entries sidebar, a folder's entries): the selected ids in
// display order and the anchor a range starts from. Every rule answers a new selection for the
// ids now visible; selected ids that are no longer visible drop out.

export interface ListSelection {
  selected: string[];
  anchor: string | null;
}

export const NO_SELECTION: ListSelection = Object.freeze({ selected: [], anchor: null }) as ListSelection;

function inOrder(visible: string[], ids: Iterable<string>): string[] {
  const chosen = new Set(ids);
  return visible.filter((id) => chosen.has(id));
}

/** The selection restricted to the visible ids. */
export function visibleSelection(selection: ListSelection, visible: string[]): ListSelection {
  const selected = inOrder(visible, selection.selected);
  const anchor = selection.anchor !== null && visible.includes(selection.anchor) ? selection.anchor : null;
  return selected.length === selection.selected.length && anchor === selection.anchor ? selection : { selected, anchor };
}

/** Selects the row or takes it out of the selection; it becomes the anchor. */
export function toggleRow(selection: ListSelection, visible: string[], id: string): ListSelection {
  const now = visibleSelection(selection, visible).selected;
  const selected = now.includes(id) ? now.filter((each) => each !== id) : inOrder(visible, [...now, id]);
  return { selected, anchor: id };
}

/**
 * The rows from the anchor to `id` (just `id` without an anchor), instead of the selection or
 * added to it. The anchor stays where it was.
 */
export function selectRange(selection: ListSelection, visible: string[], id: string, add: boolean): ListSelection {
  const current = visibleSelection(selection, visible);
  const anchor = current.anchor ?? id;
  const from = visible.indexOf(anchor);
  const to = visible.indexOf(id);
  if (to < 0) return current;
  const range = visible.slice(Math.min(from, to), Math.max(from, to) + 1);
  return { selected: inOrder(visible, add ? [...current.selected, ...range] : range), anchor };
}

export function selectAll(visible: string[]): ListSelection {
  return { selected: [...visible], anchor: visible[0] ?? null };
}

export type RowKey = "ArrowUp" | "ArrowDown" | "Home" | "End";

export function isRowKey(key: string): key is RowKey {
  return key === "ArrowUp" || key === "ArrowDown" || key === "Home" || key === "End";
}

/** The row a key moves to from `current` (the first or last when no row has focus). */
export function stepRow(visible: string[], current: string | null, key: RowKey): string | null {
  if (visible.length === 0) return null;
  const at = current === null ? -1 : visible.indexOf(current);
  switch (key) {
    case "Home":
      return visible[0];
    case "End":
      return visible[visible.length - 1];
    case "ArrowUp":
      return at < 0 ? visible[visible.length - 1] : visible[Math.max(0, at - 1)];
    case "ArrowDown":
      return visible[Math.min(visible.length - 1, at + 1)];
  }
}

/** Shift with a moving key: the range from the anchor (or the row left) to the row reached. */
export function extendTo(selection: ListSelection, visible: string[], from: string | null, to: string): ListSelection {
  const current = visibleSelection(selection, visible);
  const anchor = current.anchor ?? from ?? to;
  return selectRange({ ...current, anchor }, visible, to, false);
}
