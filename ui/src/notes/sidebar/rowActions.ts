// The "Actions for <title>" menu of a sidebar row: open it here or in a new pane, then the entry's
// own page actions (rename, copy link, archive or restore, delete), each saving pending text first.
import type { MenuItem } from "../../overlays/overlayTypes";
import { pageActionItems } from "../pageActions";
import type { SidebarRow } from "./sidebarLists";

export const DAILY_NAMED = "Daily notes are named by their date.";

/** The page actions a row offers, in this order; moving is not one of them. */
const ROW_PAGE_ACTIONS = ["rename", "copy-link", "archive", "restore", "delete"];

export function rowActionItems(row: SidebarRow, open: () => void, openInNewPane: () => void): MenuItem[] {
  const pageItems = pageActionItems(row.id)
    .filter((item) => ROW_PAGE_ACTIONS.includes(item.id ?? ""))
    .sort((a, b) => ROW_PAGE_ACTIONS.indexOf(a.id ?? "") - ROW_PAGE_ACTIONS.indexOf(b.id ?? ""))
    .map((item) => (item.id === "rename" && row.daily ? { ...item, disabled: DAILY_NAMED } : item));
  return [{ label: "Open", run: open }, { label: "Open in new pane", run: openInNewPane }, { separator: true, label: "" }, ...pageItems];
}
