// The workspace shown behind the lock screen once the vault is open: the router, the key
// bindings and the title bar's navigation live as long as it does. The journal itself comes here.
import { useEffect, useMemo, useRef } from "preact/hooks";
import { signal } from "@preact/signals";
import { appState, phone } from "../core/appState";
import { redo, undo } from "../core/actions";
import { getPref } from "./preferences";
import { comboOf, isEditable, startKeys } from "./keys";
import { Router } from "./router";
import type { RouteKind } from "./routes";
import { SettingsPage } from "./SettingsPage";
import type { ShellController } from "./shellController";
import { connectTitlebar } from "./titlebarNavigation";
import { VaultTools } from "./VaultTools";
import { normaliseShortcut, WORKSPACE_SHORTCUTS } from "./workspaceShortcuts";
import { keysCovered } from "./keys";
import { PRODUCT } from "./product";
import { NotesPage } from "../notes/NotesPage";
import { closeTopOverlay } from "../overlays/overlayStack";
import { saveAllWork } from "../notes/saveAll";

const HOME = "#/notes";

/** The workspace's save-all; a draft that could not be saved fails it, so nothing goes unsaved. */
async function saveEverything(): Promise<void> {
  if (!(await saveAllWork())) throw new Error("");
}

function shortcutActions(openSettings: () => void): Map<string, () => boolean | void> {
  const notInField = (action: () => void) => () => {
    if (isEditable(document.activeElement)) return false;
    action();
  };
  const actions: Record<string, () => boolean | void> = {
    settings: openSettings,
    undo: notInField(() => void undo()),
    redo: notInField(() => void redo()),
  };
  const byCombo = new Map<string, () => boolean | void>();
  for (const shortcut of WORKSPACE_SHORTCUTS) {
    const action = actions[shortcut.id];
    if (action) shortcut.keys.forEach((keys) => byCombo.set(normaliseShortcut(keys), action));
  }
  return byCombo;
}

/** The Menu key, or Shift F10 without Ctrl or ⌘. */
function isContextMenuRequest(event: KeyboardEvent): boolean {
  if (event.ctrlKey || event.metaKey) return false;
  return event.key === "ContextMenu" || (event.key === "F10" && event.shiftKey);
}

/** Opens the focused element's menu as a pointer's secondary button would. */
function openContextMenu(element: Element | null): void {
  if (!element) return;
  const box = element.getBoundingClientRect();
  element.dispatchEvent(
    new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: box.left + 8, clientY: box.bottom - 4, button: 2 }),
  );
}

/** The entry or folder a notes or wiki location shows; the journal home when neither. */
function notesPlace(route: RouteKind): { slug?: string; folder?: string } {
  if (route.kind !== "page" || (route.page !== "notes" && route.page !== "wiki")) return {};
  const { slug, folder } = route.params;
  if (typeof folder === "string") return { folder };
  return route.page === "notes" && typeof slug === "string" ? { slug } : {};
}

export function Workspace({ shell, inert }: { shell: ShellController; inert: boolean }) {
  const settingsOpen = useMemo(() => signal(false), []);
  const router = useMemo(
    () => new Router(() => ({ today: appState.today.value, phone: phone.value, calendarView: getPref("calendar.view") })),
    [],
  );
  const inertNow = useRef(inert);
  inertNow.current = inert;

  useEffect(() => {
    const stopRouter = router.start();
    const stopKeys = startKeys();
    const detach = shell.attachWorkspace(saveEverything, (hash) => router.go(hash));
    const titlebar = connectTitlebar(() => ({
      canBack: settingsOpen.value || router.canBack.value,
      canForward: false,
      back: () => {
        if (settingsOpen.value) settingsOpen.value = false;
        else router.back();
      },
      forward: () => {},
    }));
    const stopWatching = [router.canBack, settingsOpen].map((source) => source.subscribe(() => titlebar.update()));
    const actions = shortcutActions(() => {
      settingsOpen.value = true;
    });
    const onKey = (event: KeyboardEvent) => {
      if (inertNow.current || event.defaultPrevented || event.isComposing || event.key === "Dead" || event.key === "AltGraph" || keysCovered()) return;
      if (isContextMenuRequest(event)) {
        event.preventDefault();
        openContextMenu(document.activeElement);
        return;
      }
      const combo = comboOf(event);
      if (combo === "escape" && closeTopOverlay()) {
        event.preventDefault();
        event.stopPropagation();
        return;
      }
      const action = actions.get(combo);
      if (action && action() !== false) {
        event.preventDefault();
        event.stopPropagation();
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => {
      window.removeEventListener("keydown", onKey, true);
      stopWatching.forEach((stop) => stop());
      titlebar.stop();
      detach();
      stopKeys();
      stopRouter();
    };
  }, []);

  const route = router.loc.value;
  useEffect(() => {
    // The router has read the location by now; the first render still held its empty route.
    const shown = router.loc.value;
    const hash = shown.hash;
    if (hash === "#" || hash === "#/" || hash === "" || shown.path === "/inbox") router.go(HOME, { replace: true });
    else if (shown.route.kind === "redirect") router.go(shown.route.to, { replace: true });
  }, [route]);

  return (
    <div class="workspace" inert={inert}>
      <header class="workspace-bar">
        <span class="word-mark">
          Wenlo <strong>{PRODUCT.label}</strong>
        </span>
        <VaultTools
          shell={shell}
          openSettings={() => {
            settingsOpen.value = true;
          }}
        />
        {!shell.isProtected.value && (
          <button
            type="button"
            class="tool-button"
            title="Set up password protection and lock"
            disabled={shell.busy.value}
            onClick={() => void shell.lockButton()}
          >
            Lock
          </button>
        )}
      </header>
      <main id="main" class="workspace-main">
        {settingsOpen.value ? (
          <SettingsPage shell={shell} onClose={() => (settingsOpen.value = false)} />
        ) : (
          <NotesPage {...notesPlace(route.route)} />
        )}
      </main>
    </div>
  );
}
