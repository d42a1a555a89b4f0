// The pane actions menu and the tab menu: their items, in order, each disabled with its reason.
import type { MenuItem } from "../../overlays/overlayTypes";
import type { PaneController } from "./paneController";
import {
  addPane,
  closeOtherPanes,
  closePane,
  closeTabs,
  closeTabsRefusal,
  isEmptyTab,
  moveTab,
  newPaneRefusal,
  newTab,
  openNewPaneRefusal,
  paneCount,
  paneOf,
  sidePaneRefusal,
  togglePin,
  type PaneNumber,
} from "./panes";
import type { DetailsToggle } from "./detailsToggle";
import type { SidebarController } from "./sidebarController";
import { newEmptyTabId } from "./paneController";
import { showShortcuts } from "../ShortcutsDialog";

export const PANE_NAMES = ["First", "Second", "Third"] as const;

/** What the menus ask of the workspace beyond the tabs and panes. */
export interface PaneMenuHost {
  panes: PaneController;
  /** The non-archived entries in journal order, for a new pane. */
  entries: () => string[];
  newEntry: (pane: PaneNumber) => void;
  allEntries: () => void;
  openSettings: () => void;
  lock: (() => void) | null;
  details: DetailsToggle;
  sidebar: SidebarController;
}

export function paneMenuItems(host: PaneMenuHost, pane: PaneNumber): MenuItem[] {
  const { panes } = host;
  const state = panes.state.value;
  const reason = (text: string | null) => text ?? undefined;
  const items: MenuItem[] = [
    { label: "New tab", run: () => void panes.run((now) => newTab(now, pane, newEmptyTabId())) },
    { label: "New entry", run: () => host.newEntry(pane) },
    { label: "Open new pane", disabled: reason(openNewPaneRefusal(state)), run: () => void panes.run((now) => addPane(now, host.entries())) },
    { separator: true, label: "" },
    { label: "Close other tabs", disabled: reason(closeTabsRefusal(state, pane, "others")), run: () => void panes.run((now) => closeTabs(now, pane, "others", newEmptyTabId())) },
    { label: "Close tabs to the right", disabled: reason(closeTabsRefusal(state, pane, "right")), run: () => void panes.run((now) => closeTabs(now, pane, "right", newEmptyTabId())) },
    { label: "Close all unpinned tabs", disabled: reason(closeTabsRefusal(state, pane, "unpinned")), run: () => void panes.run((now) => closeTabs(now, pane, "unpinned", newEmptyTabId())) },
  ];
  if (paneCount(state) > 1) {
    items.push(
      { separator: true, label: "" },
      { label: "Close pane", hint: "Move its tabs into another pane", run: () => void panes.run((now) => closePane(now, pane)) },
      { label: "Close other panes", hint: "Keep all tabs in this pane", run: () => void panes.run((now) => closeOtherPanes(now, pane)) },
    );
  }
  const focusMode = host.sidebar.focusMode();
  items.push(
    { separator: true, label: "" },
    { label: focusMode ? "Exit focus mode" : "Enter focus mode", run: () => host.sidebar.toggleFocusMode() },
    { label: "Keyboard shortcuts", kbd: "f1", run: showShortcuts },
    { label: "All entries", run: host.allEntries },
    { label: "Settings", run: host.openSettings },
  );
  if (host.lock) items.push({ label: "Lock", run: host.lock });
  return items;
}

export function tabMenuItems(host: PaneMenuHost, id: string): MenuItem[] {
  const { panes } = host;
  const state = panes.state.value;
  const from = paneOf(state, id);
  const count = paneCount(state);
  const items: MenuItem[] = [];
  for (let pane = 1; pane <= count; pane += 1) {
    if (pane !== from) items.push({ label: `Move to pane ${pane}`, run: () => void panes.run((now) => moveTab(now, id, { pane })) });
  }
  items.push({
    label: "Move to new pane",
    disabled: newPaneRefusal(state) ?? undefined,
    run: () => void panes.run((now) => moveTab(now, id, { split: paneCount(now), side: "after" })),
  });
  if (!isEmptyTab(id)) {
    items.push(
      { label: state.pinned.includes(id) ? "Unpin tab" : "Pin tab", run: () => panes.set(togglePin(panes.state.peek(), id)) },
      { label: "Open in side pane", disabled: sidePaneRefusal(state, id) ?? undefined, run: () => void panes.run((now) => addPane(now, host.entries(), id)) },
    );
  }
  return items;
}


/** What pane 1 puts before an entry's own actions: pinning its tab and adding a pane for it. */
export function entryMenuItems(host: PaneMenuHost, pane: PaneNumber, id: string): MenuItem[] {
  if (pane !== 1) return [];
  const { panes } = host;
  const state = panes.state.value;
  return [
    { label: state.pinned.includes(id) ? "Unpin tab" : "Pin tab", run: () => panes.set(togglePin(panes.state.peek(), id)) },
    {
      label: "Add entry pane",
      disabled: paneCount(state) >= 3 ? "Three panes are already open." : undefined,
      run: () => void panes.run((now) => addPane(now, host.entries())),
    },
  ];
}
