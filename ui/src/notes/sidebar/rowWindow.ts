// Which rows of a long list to draw: those in view and a few around them, by a fixed row height.

/** Each row's height in pixels. */
export const ROW_HEIGHT = 48;
/** Rows drawn beyond each edge of the view, so that scrolling a little shows no gap. */
const ROWS_AROUND = 6;

/** The rows from `first` up to (not including) `last` to draw for the scroll position and view height. */
export function rowsInView(scrollTop: number, viewHeight: number, count: number): { first: number; last: number } {
  const first = Math.max(0, Math.floor(scrollTop / ROW_HEIGHT) - ROWS_AROUND);
  const last = Math.min(count, Math.ceil((scrollTop + viewHeight) / ROW_HEIGHT) + ROWS_AROUND);
  return { first, last: Math.max(first, last) };
}
