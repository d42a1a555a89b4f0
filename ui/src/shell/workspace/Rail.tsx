// The rail of tools beside the entries sidebar, in the order the user arranged (`notes.rail`):
// Alt Shift ↑/↓ moves a tool within its area, Alt Shift ←/→ to the other area, and its context
// menu "Arrange rail" does the same or resets the order. The shell's theme, settings and lock sit
// here too.
import { Icon } from "../Icons";
import { openMenu } from "../../overlays/menuHost";
import type { MenuItem } from "../../overlays/overlayTypes";
import { getPref, prefsVersion, setPref } from "../preferences";
import type { ShellController } from "../shellController";
import { theme } from "../theme";
import { areaOf, DEFAULT_RAIL, drawnRail, isMovable, moveTool, readRailOrder, type RailMove, type RailOrder } from "./railOrder";

export type ListMode = "files" | "recent";

export interface RailHost {
  shell: ShellController;
  /** The list the entries sidebar shows, or null while it is hidden. */
  shownList: ListMode | null;
  newEntry: () => void;
  search: () => void;
  /** Shows that list in the sidebar, or hides the sidebar when it already shows it. */
  toggleList: (mode: ListMode) => void;
  openSettings: () => void;
  announce: (text: string) => void;
}

interface Tool {
  label: string;
  glyph: string | { icon: "sun" | "moon" | "cog" | "lock" };
  hint?: string;
  pressed?: boolean;
  disabled?: boolean;
  run: () => void;
}

function railTools(host: RailHost): Record<string, Tool> {
  const { shell } = host;
  const dark = theme.value === "dark";
  const busy = shell.busy.value;
  return {
    "new-tab": { label: "New entry", glyph: "+", run: host.newEntry },
    search: { label: "Search journal and commands", glyph: "⌕", hint: "Search journal and commands · Ctrl/⌘ K", run: host.search },
    recent: { label: "Show recent entries", glyph: "◷", pressed: host.shownList === "recent", run: () => host.toggleList("recent") },
    files: { label: "Show entries", glyph: "☰", pressed: host.shownList === "files", run: () => host.toggleList("files") },
    theme: { label: "Switch colour theme", glyph: { icon: dark ? "sun" : "moon" }, hint: dark ? "Use light theme" : "Use dark theme", pressed: dark, run: () => shell.toggleTheme() },
    settings: { label: "Settings", glyph: { icon: "cog" }, disabled: busy, run: host.openSettings },
    lock: {
      label: "Lock",
      glyph: { icon: "lock" },
      hint: shell.isProtected.value ? "Lock · Ctrl/⌘ Shift L" : "Set up password protection and lock",
      disabled: busy,
      run: () => void shell.lockButton(),
    },
  };
}

const MOVE_KEYS: Record<string, RailMove> = { ArrowUp: "up", ArrowDown: "down", ArrowLeft: "other-area", ArrowRight: "other-area" };

function focusTool(tool: string): void {
  requestAnimationFrame(() => document.querySelector<HTMLElement>(`.rail [data-tool="${CSS.escape(tool)}"]`)?.focus());
}

export function Rail({ host }: { host: RailHost }) {
  void prefsVersion.value;
  const tools = railTools(host);
  const provided = (tool: string) => tool in tools;
  const order = readRailOrder(getPref("notes.rail"));
  const drawn = drawnRail(order, provided);

  const store = (next: RailOrder, tool: string | null) => {
    setPref("notes.rail", next);
    if (tool === null) return;
    host.announce(`${tools[tool].label} moved to the ${areaOf(next, tool)} area`);
    focusTool(tool);
  };
  const move = (tool: string, how: RailMove) => {
    const moved = moveTool(order, provided, tool, how);
    if ("refused" in moved) host.announce(moved.refused);
    else store(moved, tool);
  };
  const refusal = (tool: string, how: RailMove) => {
    const moved = moveTool(order, provided, tool, how);
    return "refused" in moved ? moved.refused : undefined;
  };
  const arrange = (tool: string, point: { x: number; y: number }) => {
    const items: MenuItem[] = isMovable(tool)
      ? [
          { label: "Move up", disabled: refusal(tool, "up"), run: () => move(tool, "up") },
          { label: "Move down", disabled: refusal(tool, "down"), run: () => move(tool, "down") },
          { label: areaOf(order, tool) === "top" ? "Move to bottom area" : "Move to top area", run: () => move(tool, "other-area") },
          { separator: true, label: "" },
        ]
      : [];
    items.push({ label: "Reset rail order", run: () => store(DEFAULT_RAIL, null) });
    openMenu(items, { label: "Arrange rail", anchor: { point } });
  };

  const button = (id: string) => {
    const tool = tools[id];
    return (
      <button
        key={id}
        type="button"
        class="tool-button rail-tool"
        data-tool={id}
        aria-label={tool.label}
        title={tool.hint ?? tool.label}
        aria-pressed={tool.pressed === undefined ? undefined : tool.pressed}
        disabled={tool.disabled}
        onClick={tool.run}
        onKeyDown={(event) => {
          const how = MOVE_KEYS[event.key];
          if (!how || !event.altKey || !event.shiftKey || event.ctrlKey || event.metaKey || !isMovable(id)) return;
          event.preventDefault();
          move(id, how);
        }}
        onContextMenu={(event) => {
          event.preventDefault();
          arrange(id, { x: event.clientX, y: event.clientY });
        }}
      >
        {typeof tool.glyph === "string" ? <span aria-hidden="true">{tool.glyph}</span> : <Icon name={tool.glyph.icon} />}
      </button>
    );
  };

  return (
    <div class="rail" role="toolbar" aria-orientation="vertical" aria-label="Journal tools" data-region="rail">
      <div class="rail-area">{drawn.top.map(button)}</div>
      <div class="rail-area">{drawn.bottom.map(button)}</div>
    </div>
  );
}
