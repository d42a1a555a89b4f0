// Whether the window shows its entries sidebar and which list: the list lives with the window
// (starting with all entries); hiding the sidebar collapses its area (`panes.tree`, so a reload
// keeps it hidden); focus mode (`notes.focus`) hides the rail and the sidebar together.
import { signal } from "@preact/signals";
import { focusSidebarSearch } from "../../notes/sidebar/EntriesSidebar";
import type { SidebarMode } from "../../notes/sidebar/sidebarLists";
import { getPref, setPref } from "../preferences";
import { storeArea, storedArea } from "./AreaSeparator";
import { AREAS } from "./areaSizes";

export interface SidebarPlace {
  /** Leaves the settings view and, from any other page, goes to the journal page. */
  toJournal: () => void;
}

export class SidebarController {
  readonly mode = signal<SidebarMode>("files");

  constructor(private readonly place: SidebarPlace) {}

  focusMode(): boolean {
    return getPref("notes.focus") === true;
  }

  /** The sidebar's area is collapsed (the rail stays). */
  collapsed(): boolean {
    return storedArea("tree")?.collapsed === true;
  }

  /** The list the sidebar shows now, or null while it is hidden. */
  shownList(): SidebarMode | null {
    return this.focusMode() || this.collapsed() ? null : this.mode.value;
  }

  private setCollapsed(collapsed: boolean): void {
    if (this.collapsed() === collapsed) return;
    const size = storedArea("tree")?.size ?? AREAS.tree.initial;
    storeArea("tree", collapsed ? { size, collapsed: true } : { size });
  }

  /** Shows or hides the sidebar; in focus mode, leaves it and shows the sidebar. */
  toggle(): void {
    if (this.focusMode()) {
      setPref("notes.focus", false);
      this.setCollapsed(false);
      return;
    }
    this.setCollapsed(!this.collapsed());
  }

  /** Shows that list (out of the settings view and focus mode, on the journal page) and focuses its search. */
  show(mode: SidebarMode): void {
    this.mode.value = mode;
    if (this.focusMode()) setPref("notes.focus", false);
    this.setCollapsed(false);
    this.place.toJournal();
    focusSidebarSearch();
  }

  /** The rail's list tools: show that list, or hide the sidebar when it shows it already. */
  toggleList(mode: SidebarMode): void {
    if (this.shownList() === mode) {
      this.setCollapsed(true);
      return;
    }
    this.mode.value = mode;
    this.setCollapsed(false);
  }

  toggleFocusMode(): void {
    setPref("notes.focus", !this.focusMode());
  }
}
