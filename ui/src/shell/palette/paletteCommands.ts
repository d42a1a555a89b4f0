// The workspace's and shell's actions that the command palette offers, in the order it lists
// them: the workspace's own, those of the entry in the palette's pane, the shell's, then the
// open page's actions in the first pane. Only what the workspace can do now is offered; the core
// ranks them against the query and adds the create commands and "Today's entry".
import { notesCore, type PageAction } from "../../notes/notesCore";
import type { PaneNumber } from "../workspace/panes";
import type { CommandForCore } from "./paletteCore";

export type CommandIcon = "cog" | "lock" | "moon" | "sun";

export interface PaletteCommand {
  id: string;
  label: string;
  group: "Go to" | "Commands";
  kbd?: string;
  keywords?: string[];
  icon?: CommandIcon;
  run: () => void;
}

/** What the workspace and the shell let the palette do, as it is when the palette asks. */
export interface PaletteHost {
  /** The pane the palette serves and the entry it shows, if any. */
  pane: PaneNumber;
  entry: { id: string; pinned: boolean; togglePin: () => void } | null;
  /** Null where the window has no settings view. */
  openSettings: (() => void) | null;
  /** Null until the shortcuts dialog exists. */
  showShortcuts: (() => void) | null;
  /** Null while the window has no entries sidebar. */
  sidebar: { shown: boolean; toggle: () => void; show: (mode: "recent" | "files") => void } | null;
  allEntries: () => void;
  threePanes: () => void;
  addPane: () => void;
  split: { open: boolean; toggle: () => void };
  lock: () => void;
  theme: { dark: boolean; toggle: () => void };
  /** Runs one of the page's actions (rename, archive, delete…) on an entry. */
  runPageAction: (id: string, action: PageAction["id"]) => void;
}

export function paletteCommands(host: PaletteHost): PaletteCommand[] {
  const commands: PaletteCommand[] = [];
  const add = (command: Omit<PaletteCommand, "group"> & { group?: PaletteCommand["group"] }) =>
    commands.push({ group: "Commands", ...command });

  if (host.openSettings) add({ id: "settings", label: "Settings", icon: "cog", run: host.openSettings });
  const sidebar = host.sidebar;
  if (sidebar) {
    add({ id: "recent-notes", label: "Show recent notes", run: () => sidebar.show("recent") });
    add({ id: "files", label: "Show entries", run: () => sidebar.show("files") });
  }
  if (host.showShortcuts) add({ id: "keyboard-help", label: "Keyboard shortcuts", kbd: "F1", run: host.showShortcuts });
  add({ id: "library", label: "All entries", group: "Go to", run: host.allEntries });
  add({ id: "three-panes", label: "Three entry panes", run: host.threePanes });
  add({ id: "add-pane", label: "Add entry pane", run: host.addPane });
  add({ id: "split", label: host.split.open ? "Close split view" : "Split view", kbd: "Ctrl/⌘ Shift \\", run: host.split.toggle });
  if (sidebar) {
    add({
      id: "sidebar",
      label: sidebar.shown ? "Hide sidebar" : "Show sidebar",
      keywords: ["entries navigation focus"],
      kbd: "Ctrl/⌘ \\",
      run: sidebar.toggle,
    });
  }
  const entry = host.entry;
  if (entry) add({ id: "pin", label: entry.pinned ? "Unpin tab" : "Pin tab", run: entry.togglePin });
  add({ id: "lock", label: "Lock", kbd: "Ctrl/⌘ Shift L", icon: "lock", run: host.lock });
  add({ id: "theme", label: "Switch colour theme", icon: host.theme.dark ? "sun" : "moon", run: host.theme.toggle });
  if (entry && host.pane === 1) {
    for (const action of notesCore.actions(entry.id)) {
      if (action.disabled || action.id === "move") continue;
      add({ id: `page:${action.id}`, label: action.label, run: () => host.runPageAction(entry.id, action.id) });
    }
  }
  return commands;
}

/** The commands as the core reads them, without what runs them. */
export function commandsForCore(commands: PaletteCommand[]): CommandForCore[] {
  return commands.map(({ id, label, group, kbd, keywords }) => ({ id, label, group, kbd, keywords }));
}
