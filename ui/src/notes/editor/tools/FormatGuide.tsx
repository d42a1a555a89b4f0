// "Formatting & shortcuts": the app's shortcuts, the formatting commands (each a button that applies
// itself to the note) and the list and menu keys, with a search over label, group and keys.
import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import { FloatingPanel } from "../../../overlays/FloatingPanel";
import { OVERLAY_RANK } from "../../../overlays/overlayTypes";
import { isApplePlatform } from "../../../shell/keys";
import { WORKSPACE_SHORTCUTS } from "../../../shell/workspaceShortcuts";
import type { EditorToolsState } from "./editorToolsState";
import { commandKeysText, FORMAT_COMMANDS, keyText } from "./formatCommands";

interface GuideEntry {
  group: string;
  label: string;
  keys: string;
  /** Formatting entries apply their command. */
  command?: string;
}

const LIST_AND_MENU_KEYS: ReadonlyArray<readonly [string, string]> = [
  ["Move through a list or menu", "↑ / ↓ · Home / End"],
  ["Choose a suggestion", "Enter / Tab"],
  ["Close a menu or the suggestions", "Escape"],
  ["Continue a list on the next line", "Enter"],
  ["Remove a list marker", "Backspace"],
];

const GROUPS = ["Workspace", "Navigation", "Tabs & panes", "Editing", "Formatting", "Lists & menus"];

function guideEntries(apple: boolean): GuideEntry[] {
  return [
    ...WORKSPACE_SHORTCUTS.map((shortcut) => ({
      group: shortcut.group,
      label: shortcut.label,
      keys: shortcut.keys.map((keys) => keyText(keys, apple)).join(" or "),
    })),
    ...FORMAT_COMMANDS.map((command) => ({ group: "Formatting", label: command.label, keys: commandKeysText(command, apple), command: command.id })),
    ...LIST_AND_MENU_KEYS.map(([label, keys]) => ({ group: "Lists & menus", label, keys })),
  ];
}

/** The entries whose label, group or keys hold the search text, ignoring case. */
function matchingEntries(entries: GuideEntry[], search: string): GuideEntry[] {
  const wanted = search.trim().toLowerCase();
  if (wanted === "") return entries;
  return entries.filter((entry) => [entry.label, entry.group, entry.keys].some((text) => text.toLowerCase().includes(wanted)));
}

export function FormatGuide({ tools, anchor, onClose }: { tools: EditorToolsState; anchor: HTMLElement; onClose: () => void }) {
  const dialog = useRef<HTMLDivElement>(null);
  const searchField = useRef<HTMLInputElement>(null);
  const [search, setSearch] = useState("");
  const close = () => {
    onClose();
    anchor.focus();
  };
  useLayoutEffect(() => searchField.current?.focus(), []);
  // The app's shortcuts list opens in its place.
  useEffect(() => {
    window.addEventListener("kelda-close-format-guide", onClose);
    return () => window.removeEventListener("kelda-close-format-guide", onClose);
  }, [onClose]);

  const apply = (command: string) => {
    onClose();
    tools.view?.focus();
    tools.run(command);
  };
  // Tab and Shift+Tab go round inside the guide.
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Tab" || !dialog.current) return;
    const stops = [...dialog.current.querySelectorAll<HTMLElement>("input, button")];
    const at = stops.indexOf(document.activeElement as HTMLElement);
    const next = stops[(at + (event.shiftKey ? stops.length - 1 : 1)) % stops.length];
    if (!next) return;
    event.preventDefault();
    next.focus();
  };

  const listed = matchingEntries(guideEntries(isApplePlatform()), search);
  return (
    <FloatingPanel anchor={{ element: anchor }} rank={OVERLAY_RANK.dialog} close={close} dismiss={onClose} class="format-guide-panel" onKeyDown={onKeyDown}>
      <div ref={dialog} role="dialog" aria-labelledby="format-guide-title" class="format-guide">
        <h2 id="format-guide-title">Formatting & shortcuts</h2>
        <input
          ref={searchField}
          type="search"
          placeholder="Find a shortcut…"
          aria-label="Find a shortcut…"
          value={search}
          onInput={(event) => setSearch(event.currentTarget.value)}
        />
        <div class="format-guide-groups">
          {GROUPS.map((group) => {
            const entries = listed.filter((entry) => entry.group === group);
            if (entries.length === 0) return null;
            return (
              <section key={group} aria-label={group}>
                <h3>{group}</h3>
                <ul>
                  {entries.map((entry) => (
                    <li key={entry.label} class="guide-entry">
                      {entry.command ? (
                        <button type="button" class="guide-command" onClick={() => apply(entry.command as string)}>
                          <span>{entry.label}</span>
                          <span class="guide-keys">{entry.keys}</span>
                        </button>
                      ) : (
                        <>
                          <span>{entry.label}</span>
                          <span class="guide-keys">{entry.keys}</span>
                        </>
                      )}
                    </li>
                  ))}
                </ul>
              </section>
            );
          })}
          {listed.length === 0 && <p class="hint">No shortcuts match.</p>}
        </div>
        <p class="format-guide-footer">Formatting applies to this note. F1 opens the full app guide.</p>
      </div>
    </FloatingPanel>
  );
}
