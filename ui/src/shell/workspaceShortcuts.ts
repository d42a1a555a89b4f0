// The workspace's keyboard shortcuts, written as in the shortcuts list (`Mod-…`) and normalised
// into key combinations.

export interface WorkspaceShortcut {
  id: string;
  label: string;
  keys: string[];
  group: "Workspace" | "Tabs & panes" | "Navigation" | "Editing";
}

export const WORKSPACE_SHORTCUTS: WorkspaceShortcut[] = [
  { id: "settings", label: "Open Settings", keys: ["Mod-,"], group: "Workspace" },
  { id: "help", label: "Keyboard shortcuts", keys: ["F1"], group: "Workspace" },
  { id: "search", label: "Search journal and commands", keys: ["Mod-k"], group: "Workspace" },
  { id: "new-note", label: "New entry in the active pane", keys: ["Mod-n", "Mod-Shift-n"], group: "Workspace" },
  { id: "new-tab", label: "New tab in the active pane", keys: ["Mod-t"], group: "Tabs & panes" },
  { id: "close-tab", label: "Close active tab", keys: ["Mod-w"], group: "Tabs & panes" },
  { id: "next-tab", label: "Next tab", keys: ["Mod-Tab"], group: "Tabs & panes" },
  { id: "previous-tab", label: "Previous tab", keys: ["Mod-Shift-Tab"], group: "Tabs & panes" },
  { id: "split", label: "Toggle split view", keys: ["Mod-Shift-\\"], group: "Tabs & panes" },
  { id: "pane-1", label: "Focus pane 1", keys: ["Mod-1"], group: "Tabs & panes" },
  { id: "pane-2", label: "Focus pane 2", keys: ["Mod-2"], group: "Tabs & panes" },
  { id: "pane-3", label: "Focus pane 3", keys: ["Mod-3"], group: "Tabs & panes" },
  { id: "focus-mode", label: "Toggle focus mode", keys: ["Mod-Alt-Shift-f"], group: "Navigation" },
  { id: "navigation", label: "Toggle left sidebar", keys: ["Mod-\\"], group: "Navigation" },
  { id: "details", label: "Toggle right sidebar", keys: ["Mod-Alt-\\"], group: "Navigation" },
  { id: "files", label: "Open Entries and focus search", keys: ["Mod-Shift-e"], group: "Navigation" },
  { id: "recent", label: "Open Recent and focus search", keys: ["Mod-Shift-r"], group: "Navigation" },
  { id: "all-notes", label: "Open All journal", keys: ["Mod-Alt-a"], group: "Navigation" },
  { id: "region-next", label: "Focus next app region", keys: ["F6"], group: "Navigation" },
  { id: "region-previous", label: "Focus previous app region", keys: ["Shift-F6"], group: "Navigation" },
  { id: "rename", label: "Edit the active entry title", keys: ["F2"], group: "Editing" },
  { id: "undo", label: "Undo", keys: ["Mod-z"], group: "Editing" },
  { id: "redo", label: "Redo", keys: ["Mod-Shift-z", "Mod-y"], group: "Editing" },
];

const KEY_NAMES: Record<string, string> = { "\\": "backslash", ",": "comma", ".": "period", "`": "backquote" };
const MODIFIER_ORDER = ["mod", "alt", "shift"];

/** `Mod-Shift-\` → `mod+shift+backslash`. */
export function normaliseShortcut(keys: string): string {
  const parts = keys.split(/-(?=.)/);
  const key = parts.pop() as string;
  const modifiers = parts.map((part) => part.toLowerCase()).sort((a, b) => MODIFIER_ORDER.indexOf(a) - MODIFIER_ORDER.indexOf(b));
  return [...modifiers, KEY_NAMES[key] ?? key.toLowerCase()].join("+");
}
