// The shortcuts dialog (F1, "Keyboard shortcuts"): the workspace's shortcuts by group, then the
// keys that work everywhere, listed for reference. It is one overlay of the stack, so Escape closes
// it; closing gives focus back to where it was.
import "./shortcutsDialog.css";
import { signal } from "@preact/signals";
import { useLayoutEffect, useRef } from "preact/hooks";
import { useOverlay } from "../overlays/overlayStack";
import { OVERLAY_RANK } from "../overlays/overlayTypes";
import { keyLabels } from "./keys";
import { normaliseShortcut, WORKSPACE_SHORTCUTS, type WorkspaceShortcut } from "./workspaceShortcuts";

const shortcutsOpen = signal(false);

/** Opens the shortcuts dialog; the formatting guide closes first. */
export function showShortcuts(): void {
  window.dispatchEvent(new Event("kelda-close-format-guide"));
  shortcutsOpen.value = true;
}

/** Keys listed for reference: the workspace does not bind them itself. */
const REFERENCE: ReadonlyArray<readonly [string, string]> = [
  ["Lock protected vault", "Ctrl / ⌘ + Shift + L"],
  ["Move focus / move back", "Tab / Shift + Tab"],
  ["Move through a list or menu", "↑ ↓ · Home / End"],
  ["Open focused item / activate button", "Enter / Space"],
  ["Actions for focused entry", "Shift + F10 / Menu key"],
  ["Select note / extend selection", "Space / Shift + Space"],
  ["Focus selected entry actions", "Alt + Enter"],
  ["Reorder tab", "Alt + Shift + ← / →"],
  ["Move tab to another pane", "Shift + F10 → menu"],
  ["Reorder rail tool / switch rail area", "Alt + Shift + ↑ ↓ / ← →"],
  ["Close top menu or cancel edit", "Escape"],
];

const GROUPS: ReadonlyArray<WorkspaceShortcut["group"]> = ["Workspace", "Tabs & panes", "Navigation", "Editing"];

function Keys({ keys }: { keys: string[] }) {
  return (
    <span class="shortcut-keys">
      {keys.map((each, index) => (
        <span key={each}>
          {index > 0 && " or "}
          {keyLabels(normaliseShortcut(each)).map((part) => (
            <kbd key={part}>{part}</kbd>
          ))}
        </span>
      ))}
    </span>
  );
}

export function ShortcutsDialog() {
  return shortcutsOpen.value ? <OpenShortcutsDialog /> : null;
}

function OpenShortcutsDialog() {
  const closeButton = useRef<HTMLButtonElement>(null);
  const close = () => {
    shortcutsOpen.value = false;
  };
  useOverlay(true, OVERLAY_RANK.dialog, close);
  // Layout effect: the focus moves in before a key pressed right after opening can reach the page.
  useLayoutEffect(() => {
    const opener = document.activeElement;
    closeButton.current?.focus();
    return () => {
      if (opener instanceof HTMLElement && opener.isConnected) opener.focus();
    };
  }, []);
  return (
    <div class="modal-backdrop" onClick={(event) => event.target === event.currentTarget && close()}>
      <div class="modal shortcuts-dialog" role="dialog" aria-modal="true" aria-labelledby="shortcuts-title">
        <h2 id="shortcuts-title">Keyboard shortcuts</h2>
        <div class="shortcuts-groups">
          {GROUPS.map((group) => (
            <section key={group} aria-label={group}>
              <h3>{group}</h3>
              <dl>
                {WORKSPACE_SHORTCUTS.filter((shortcut) => shortcut.group === group).map((shortcut) => (
                  <div key={shortcut.id} class="shortcut-row">
                    <dt>{shortcut.label}</dt>
                    <dd>
                      <Keys keys={shortcut.keys} />
                    </dd>
                  </div>
                ))}
              </dl>
            </section>
          ))}
          <section aria-label="Everywhere">
            <h3>Everywhere</h3>
            <dl>
              {REFERENCE.map(([label, keys]) => (
                <div key={label} class="shortcut-row">
                  <dt>{label}</dt>
                  <dd>{keys}</dd>
                </div>
              ))}
            </dl>
          </section>
        </div>
        <div class="modal-buttons">
          <button ref={closeButton} type="button" onClick={close}>
            Close
          </button>
        </div>
      </div>
    </div>
  );
}
