// The journal home's entry list shows its first page of entries and asks the core for the next
// page as the reader scrolls near its end, so a journal of thousands of entries renders, and
// asks for, only what the reader has reached. The count is remembered with the list it belongs
// to, so returning to the home restores both the rows and the scroll position.
import { useEffect } from "preact/hooks";
import { journalPage } from "./journalPage";

/** Entries added to the list at a time. */
export const PAGE_ROWS = 50;

/** How near the end of the scrolled area, in pixels, the next page is asked for. */
const NEAR_END = 800;

/** The rows that the list named `list` (its view and filter) shows. */
export function shownRows(list: string): number {
  const shown = journalPage.shown.value;
  return shown.list === list ? shown.rows : PAGE_ROWS;
}

/**
 * Shows the next page of `list` once the workspace's scrolled area is near its end (at once when
 * the rows shown do not fill it), while fewer than `total` rows show.
 */
export function useNextPageNearEnd(list: string, rows: number, total: number): void {
  useEffect(() => {
    // Another list starts from its first page, also when it is shown again later.
    if (journalPage.shown.peek().list !== list) journalPage.shown.value = { list, rows: PAGE_ROWS };
    const main = document.getElementById("main");
    if (!main || rows >= total) return;
    const check = () => {
      if (main.scrollTop + main.clientHeight < main.scrollHeight - NEAR_END) return;
      main.removeEventListener("scroll", check);
      journalPage.shown.value = { list, rows: rows + PAGE_ROWS };
    };
    main.addEventListener("scroll", check, { passive: true });
    check();
    return () => main.removeEventListener("scroll", check);
  }, [list, rows, total]);
}
