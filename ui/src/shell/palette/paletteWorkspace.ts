// The workspace as the palette sees it: the commands of the pane it serves, where chosen entries
// open (that pane, or a new pane when the palette was opened to add one) and the folder new
// entries go into.
import { runPageAction } from "../../notes/pageActions";
import { journalPage } from "../../notes/journalPage";
import { notesCore } from "../../notes/notesCore";
import { theme } from "../theme";
import type { PaneController } from "../workspace/paneController";
import { addPane, addPanesUpToThree, openInPane, paneCount, shownEntry, toggleSplit, togglePin } from "../workspace/panes";
import type { PaletteWorkspace } from "./CommandPalette";

export interface PaletteWorkspaceParts {
  panes: PaneController;
  /** The non-archived entries in journal order, for new panes. */
  entries: () => string[];
  openSettings: () => void;
  showShortcuts: (() => void) | null;
  /** Null while the window has no entries sidebar. */
  sidebar: { shown: () => boolean; toggle: () => void; show: (mode: "recent" | "files") => void } | null;
  allEntries: () => void;
  lock: () => void;
  toggleTheme: () => void;
  /** The Notes folder pane 1 shows, if it shows one. */
  shownFolder: () => string | undefined;
  /** Called once an entry chosen in the palette has opened. */
  opened: () => void;
}

export function paletteWorkspace(parts: PaletteWorkspaceParts): PaletteWorkspace {
  const { panes } = parts;
  return {
    commands: (pane) => {
      const state = panes.state.peek();
      const id = shownEntry(state, pane);
      return {
        pane,
        entry: id ? { id, pinned: state.pinned.includes(id), togglePin: () => panes.set(togglePin(panes.state.peek(), id)) } : null,
        openSettings: parts.openSettings,
        showShortcuts: parts.showShortcuts,
        sidebar: parts.sidebar && { ...parts.sidebar, shown: parts.sidebar.shown() },
        allEntries: parts.allEntries,
        threePanes: () => void panes.run((now) => addPanesUpToThree(now, parts.entries())),
        addPane: () => void panes.run((now) => addPane(now, parts.entries())),
        split: { open: paneCount(state) > 1, toggle: () => void panes.run((now) => toggleSplit(now, parts.entries())) },
        lock: parts.lock,
        theme: { dark: theme.value === "dark", toggle: parts.toggleTheme },
        runPageAction: (entry, action) => void runPageAction(entry, action),
      };
    },
    openEntry: async (pane, addsPane, id, focusText) => {
      if (focusText) journalPage.focusEntry.value = id;
      const opened = await panes.run((now) => (addsPane ? addPane(now, parts.entries(), id) : openInPane(now, pane, id, true)));
      if (!opened) {
        // The refusal shows in the palette instead of the workspace's alert line.
        const refusal = panes.error.peek();
        panes.error.value = "";
        return refusal;
      }
      parts.opened();
      return null;
    },
    folderFor: (pane) => {
      const id = shownEntry(panes.state.peek(), pane);
      if (id) return notesCore.view(id).folder ?? undefined;
      return pane === 1 ? parts.shownFolder() : undefined;
    },
  };
}
