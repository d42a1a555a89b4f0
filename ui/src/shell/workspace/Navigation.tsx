// What stands before the panes on the journal page: the rail, the entries sidebar (unless hidden)
// and the separator that resizes it ("Resize entries sidebar"). Nothing in focus mode.
import { appState } from "../../core/appState";
import { EntriesSidebar } from "../../notes/sidebar/EntriesSidebar";
import { prefsVersion } from "../preferences";
import { openPalette } from "../palette/paletteState";
import type { ShellController } from "../shellController";
import { AreaSeparator, wantedSize } from "./AreaSeparator";
import { treeWidth } from "./areaSizes";
import type { PaneController } from "./paneController";
import { addPane, openInPane, shownEntry, type PaneNumber } from "./panes";
import { Rail } from "./Rail";
import type { SidebarController } from "./sidebarController";
import "./navigation.css";

export interface NavigationHost {
  shell: ShellController;
  sidebar: SidebarController;
  panes: PaneController;
  openSettings: () => void;
  newEntry: (pane: PaneNumber) => void;
  /** The non-archived entries in journal order, for a new pane. */
  entries: () => string[];
  /** Goes to the journal page after saving all. */
  journalPage: () => void;
  /** An entry opened: the settings view closes. */
  opened: () => void;
}

export function Navigation({ host }: { host: NavigationHost }) {
  void prefsVersion.value;
  const { sidebar, panes } = host;
  if (sidebar.focusMode()) return null;
  const state = panes.state.value;
  const active = () => panes.state.peek().activePane;
  const shownList = sidebar.shownList();
  const width = treeWidth(wantedSize("tree", appState.width.value), appState.width.value);

  /** Opens the entry in the active pane; answers why it could not. */
  const open = async (id: string) => {
    if (await panes.run((now) => openInPane(now, now.activePane, id))) {
      host.opened();
      return null;
    }
    const refusal = panes.error.peek();
    panes.error.value = "";
    return refusal || null;
  };

  return (
    <>
      <Rail
        host={{
          shell: host.shell,
          shownList,
          newEntry: () => host.newEntry(active()),
          search: () => openPalette(active()),
          toggleList: (mode) => sidebar.toggleList(mode),
          openSettings: host.openSettings,
          announce: (text) => (panes.announcement.value = text),
        }}
      />
      {shownList && (
        <div class="sidebar-slot" ref={(element) => element?.style.setProperty("--sidebar-width", `${width}px`)}>
          <EntriesSidebar
            host={{
              mode: shownList,
              current: shownEntry(state, state.activePane),
              open,
              openInNewPane: (id) => void panes.run((now) => addPane(now, host.entries(), id)),
              newEntry: () => host.newEntry(active()),
              journalPage: host.journalPage,
            }}
          />
        </div>
      )}
      <AreaSeparator area="tree" label="Resize entries sidebar" size={shownList ? width : 0} edge={() => document.querySelector(".rail")?.getBoundingClientRect().right ?? 0} />
    </>
  );
}
