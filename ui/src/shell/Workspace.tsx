// The workspace shown behind the lock screen once the vault is open: the router, the key
// bindings and the title bar's navigation live as long as it does. Up to three panes with their
// tab strips: pane 1 follows the location (the journal, an entry, a folder), panes 2 and 3 show
// entries. On the journal page the rail and the entries sidebar stand before the panes.
import { useEffect, useMemo, useRef } from "preact/hooks";
import { Fragment, type ComponentChildren } from "preact";
import { computed, signal } from "@preact/signals";
import { appState, phone } from "../core/appState";
import { redo, undo } from "../core/actions";
import { getPref, prefsVersion } from "./preferences";
import { comboOf, isEditable, startKeys } from "./keys";
import { Router } from "./router";
import type { RouteKind } from "./routes";
import { SettingsPage } from "./SettingsPage";
import { ShortcutsDialog, showShortcuts } from "./ShortcutsDialog";
import { CommandPalette } from "./palette/CommandPalette";
import { togglePalette } from "./palette/paletteState";
import { paletteWorkspace } from "./palette/paletteWorkspace";
import type { ShellController } from "./shellController";
import { connectTitlebar } from "./titlebarNavigation";
import { VaultTools } from "./VaultTools";
import { normaliseShortcut, WORKSPACE_SHORTCUTS } from "./workspaceShortcuts";
import { keysCovered } from "./keys";
import { PRODUCT } from "./product";
import { writeContext } from "../core/writeContext";
import { NotesPage } from "../notes/NotesPage";
import { closeTopOverlay, overlayOpen } from "../overlays/overlayStack";
import { SheetHost } from "../overlays/SheetHost";
import { connectSheets } from "../overlays/sheetHost";
import { BUILT_IN_SHEETS } from "./builtInSheets";
import { interfaceRegistry } from "./interfaceRegistry";
import { saveAllWork, saveFailure } from "../notes/saveAll";
import { EntryView } from "../notes/EntryView";
import { EntryMenu } from "../notes/entryMenu";
import { journal } from "../notes/journalCore";
import { journalPage } from "../notes/journalPage";
import { createEntry } from "../notes/newEntry";
import { notesCore, FOLDER_PREFIX } from "../notes/notesCore";
import { recordOpening } from "../notes/openings";
import { AreaSeparator, wantedSize } from "./workspace/AreaSeparator";
import { secondPaneWidth, treeWidth } from "./workspace/areaSizes";
import { Navigation } from "./workspace/Navigation";
import { SidebarController } from "./workspace/sidebarController";
import { EmptyTab } from "./workspace/EmptyTab";
import { LIST_ROUTE, PaneController, newEmptyTabId } from "./workspace/paneController";
import { entryMenuItems, type PaneMenuHost } from "./workspace/paneMenus";
import { DetailsToggle } from "./workspace/detailsToggle";
import { returnFocusLater } from "./workspace/returnFocus";
import { DetailsPanel } from "../notes/DetailsPanel";
import {
  closeTab,
  followLocation,
  forgetTabs,
  groupsOf,
  isEmptyTab,
  newTab,
  openInPane,
  shownEntry,
  shownTab,
  stepTab,
  toggleSplit,
  type PaneNumber,
} from "./workspace/panes";
import { focusPaneSurface, focusRegion } from "./workspace/regions";
import { TabStrip } from "./workspace/TabStrip";
import { startReminders } from "../todos/reminders/startReminders";
import "./workspace/workspace.css";

const HOME = "#/notes";

/** The workspace's save-all; a draft that could not be saved fails it, so nothing goes unsaved. */
async function saveEverything(): Promise<void> {
  if (!(await saveAllWork())) throw new Error("");
}

/** An entry's title, route and archived state, or null when it is gone. */
function lookUpEntry(id: string) {
  try {
    const entry = journal.entry(id);
    return { title: entry.title, route: `#/notes/${encodeURIComponent(entry.slug)}`, archived: entry.archived };
  } catch {
    return null;
  }
}

/** The non-archived entries in journal order. */
function journalEntries(): string[] {
  return journal.ids({});
}

interface ShortcutAction {
  id: string;
  run: () => boolean | void;
}

/** Shortcuts that act while an overlay is open; the others are then consumed without acting. */
const OVER_OVERLAYS = new Set(["search"]);
/** Shortcuts an editable element keeps for itself. */
const LEFT_TO_FIELDS = new Set(["undo", "redo"]);

function shortcutActions(
  openSettings: () => void,
  panes: PaneController,
  newEntryIn: (pane: PaneNumber) => void,
  sidebar: SidebarController,
  details: DetailsToggle,
): Map<string, ShortcutAction> {
  const notInField = (action: () => void) => () => {
    if (isEditable(document.activeElement)) return false;
    action();
  };
  const active = () => panes.state.peek().activePane;
  const step = (by: -1 | 1) => () => {
    const next = stepTab(panes.state.peek(), by);
    if (next === null) return false;
    void panes.run((now) => openInPane(now, now.activePane, next));
  };
  const actions: Record<string, () => boolean | void> = {
    settings: openSettings,
    help: showShortcuts,
    search: () => togglePalette(active()),
    undo: notInField(() => void undo()),
    redo: notInField(() => void redo()),
    "new-note": () => newEntryIn(active()),
    "new-tab": () => void panes.run((now) => newTab(now, now.activePane, newEmptyTabId())),
    "close-tab": () => {
      const shown = shownTab(panes.state.peek(), active());
      if (shown === null) return false;
      void panes.run((now) => closeTab(now, shown));
    },
    "next-tab": step(1),
    "previous-tab": step(-1),
    split: () => void panes.run((now) => toggleSplit(now, journalEntries())),
    "pane-1": () => focusPaneSurface(1),
    "pane-2": () => focusPaneSurface(2),
    "pane-3": () => focusPaneSurface(3),
    "all-notes": () => {
      panes.set({ ...panes.state.peek(), activePane: 1 });
      void saveAllWork().then((saved) => {
        if (!saved) return;
        writeContext().go(LIST_ROUTE);
        requestAnimationFrame(() => focusPaneSurface(1));
      });
    },
    rename: () => {
      const title = document.querySelector<HTMLInputElement>(`[data-pane="${active()}"] .title-field`);
      if (!title || title.readOnly) return false;
      void saveAllWork().then((saved) => {
        if (saved) title.focus();
        else panes.error.value = saveFailure();
      });
    },
    navigation: () => sidebar.toggle(),
    files: () => sidebar.show("files"),
    recent: () => sidebar.show("recent"),
    "focus-mode": () => sidebar.toggleFocusMode(),
    details: () => details.toggle(active()),
    "region-next": () => focusRegion(1),
    "region-previous": () => focusRegion(-1),
  };
  const byCombo = new Map<string, ShortcutAction>();
  for (const shortcut of WORKSPACE_SHORTCUTS) {
    if (!Object.hasOwn(actions, shortcut.id)) continue;
    const action = { id: shortcut.id, run: actions[shortcut.id] };
    shortcut.keys.forEach((keys) => byCombo.set(normaliseShortcut(keys), action));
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

/** What pane 1's path says: the entry or folder title, or "Journal". */
function pathLabel(place: { slug?: string; folder?: string }): string {
  try {
    if (place.slug) return journal.entry(place.slug).title || "Untitled";
    if (place.folder) return notesCore.children(`${FOLDER_PREFIX}${place.folder}`).folder.title || "Untitled";
  } catch {
    // A place that is gone reads as the journal.
  }
  return "Journal";
}

/** The entry or folder a notes or wiki location shows; the journal home when neither. */
function notesPlace(route: RouteKind): { slug?: string; folder?: string } {
  if (route.kind !== "page" || (route.page !== "notes" && route.page !== "wiki")) return {};
  const { slug, folder } = route.params;
  if (typeof folder === "string") return { folder };
  return route.page === "notes" && typeof slug === "string" ? { slug } : {};
}

/** A pane: its tab strip, its navigation and its reading surface; pressing or focusing in it makes it active. */
function Pane({ host, pane, nav, children, surfaceId }: { host: PaneMenuHost; pane: PaneNumber; nav: ComponentChildren; children: ComponentChildren; surfaceId?: string }) {
  const activate = () => {
    const state = host.panes.state.peek();
    if (state.activePane !== pane) host.panes.set({ ...state, activePane: pane });
  };
  const active = host.panes.state.value.activePane === pane;
  return (
    <section class={`pane${active ? " pane-active" : ""}`} data-pane={pane} aria-label={`${["First", "Second", "Third"][pane - 1]} pane`} onFocusIn={activate} onPointerDown={activate}>
      <TabStrip host={host} pane={pane} />
      <nav class="pane-nav" aria-label="Pane navigation">
        {nav}
      </nav>
      <div id={surfaceId} class={pane === 1 ? "workspace-main pane-surface" : "pane-surface"} data-region="surface" tabIndex={-1}>
        <EntryMenu.Provider value={(id) => entryMenuItems(host, pane, id)}>{children}</EntryMenu.Provider>
      </div>
    </section>
  );
}

/** Back and Forward through a side pane's history, and the path of what it shows. */
function SidePaneNav({ panes, pane, path }: { panes: PaneController; pane: 2 | 3; path: string }) {
  const name = pane === 2 ? "second pane" : "third pane";
  return (
    <>
      <button type="button" class="pane-nav-button" aria-label={`Back in ${name}`} title={`Back in ${name}`} disabled={!panes.historyStep(pane, -1)} onClick={() => void panes.walk(pane, -1)}>
        ←
      </button>
      <button type="button" class="pane-nav-button" aria-label={`Forward in ${name}`} title={`Forward in ${name}`} disabled={!panes.historyStep(pane, 1)} onClick={() => void panes.walk(pane, 1)}>
        →
      </button>
      <span class="pane-path">{path}</span>
    </>
  );
}

export function Workspace({ shell, inert }: { shell: ShellController; inert: boolean }) {
  const settingsOpen = useMemo(() => signal(false), []);
  const router = useMemo(
    () => new Router(() => ({ today: appState.today.value, phone: phone.value, calendarView: getPref("calendar.view") })),
    [],
  );
  const panes = useMemo(() => new PaneController((hash) => router.go(hash), lookUpEntry), []);
  const sheetParameter = useMemo(() => computed(() => router.loc.value.query.sheet ?? null), []);
  const started = useRef(false);
  const inertNow = useRef(inert);
  inertNow.current = inert;

  /** Where the focus was when the settings view opened; it returns there when the view closes. */
  const focusBeforeSettings = useRef<Element | null>(null);
  const openSettings = () => {
    void saveAllWork().then((saved) => {
      if (!saved) {
        panes.error.value = saveFailure();
        return;
      }
      if (!settingsOpen.peek()) focusBeforeSettings.current = document.activeElement;
      settingsOpen.value = true;
    });
  };
  const closeSettings = () => {
    settingsOpen.value = false;
    returnFocusLater(focusBeforeSettings.current);
    focusBeforeSettings.current = null;
  };
  const closeSettingsView = () => {
    if (!settingsOpen.peek()) return false;
    closeSettings();
    return true;
  };
  /** Pane 1 shows an empty tab, an entry, a folder or a page other than the journal home and its list. */
  const canGoBack = () => {
    if (settingsOpen.value) return true;
    if (panes.state.value.blankTabs[0]) return true;
    const shown = router.loc.value.route;
    return !(shown.kind === "page" && shown.page === "notes" && Object.keys(notesPlace(shown)).length === 0);
  };
  /** The workspace back: after saving all, out of the settings view, else to the entries list. */
  const workspaceBack = () => {
    void saveAllWork().then((saved) => {
      if (!saved) {
        panes.error.value = saveFailure();
        return;
      }
      if (settingsOpen.peek()) {
        closeSettings();
        return;
      }
      const now = panes.state.peek();
      panes.set({ ...now, blankTabs: [null, now.blankTabs[1], now.blankTabs[2]] });
      router.go(LIST_ROUTE);
    });
  };
  /** Opens an entry chosen in a pane (in its empty tab, or made new), with its text focused when asked. */
  const openIn = (pane: PaneNumber, id: string, focusText: boolean) => {
    if (focusText) journalPage.focusEntry.value = id;
    void panes.run((now) => openInPane(now, pane, id, true)).then((opened) => {
      if (opened) settingsOpen.value = false;
    });
  };
  const newEntryIn = (pane: PaneNumber) => {
    if (!appState.ready.peek()) return;
    void createEntry({ date: appState.today.peek() }, (id) => openIn(pane, id, true)).then((made) => {
      if (!made) panes.error.value = journalPage.alert.peek();
    });
  };
  const sidebar = useMemo(
    () =>
      new SidebarController({
        toJournal: () => {
          if (settingsOpen.peek()) closeSettings();
          const shown = router.loc.peek().route;
          if (shown.kind === "page" && shown.page === "notes") return;
          void saveAllWork().then((saved) => (saved ? router.go(HOME) : (panes.error.value = saveFailure())));
        },
      }),
    [],
  );
  const details = useMemo(() => new DetailsToggle((pane) => shownEntry(panes.state.peek(), pane)), []);
  // A note's status line asks for its backlinks: the details panel opens on that tab for its pane.
  useEffect(() => {
    const showBacklinks = (event: Event) => {
      const pane = event.target instanceof Element ? Number(event.target.closest<HTMLElement>("[data-pane]")?.dataset.pane) : NaN;
      if (pane === 1 || pane === 2 || pane === 3) details.show(pane, "Backlinks");
    };
    document.addEventListener("kelda-show-backlinks", showBacklinks);
    return () => document.removeEventListener("kelda-show-backlinks", showBacklinks);
  }, []);
  const host: PaneMenuHost = {
    panes,
    details,
    sidebar,
    entries: journalEntries,
    newEntry: newEntryIn,
    allEntries: () => void saveAllWork().then((saved) => saved && router.go(LIST_ROUTE)),
    openSettings,
    lock: () => void shell.lockButton(),
  };

  const palette = paletteWorkspace({
    panes,
    entries: journalEntries,
    openSettings,
    showShortcuts,
    sidebar: { shown: () => sidebar.shownList() !== null, toggle: () => sidebar.toggle(), show: (mode) => sidebar.show(mode) },
    allEntries: host.allEntries,
    lock: () => void shell.lockButton(),
    toggleTheme: () => shell.toggleTheme(),
    shownFolder: () => {
      const shown = router.loc.peek().route;
      const folder = shown.kind === "page" && shown.page === "notes" ? shown.params.folder : undefined;
      return typeof folder === "string" ? `${FOLDER_PREFIX}${folder}` : undefined;
    },
    opened: () => (settingsOpen.value = false),
  });

  useEffect(() => {
    document.documentElement.setAttribute("data-kelda-note-workspace", "");
    const stopRouter = router.start();
    const stopKeys = startKeys();
    const detach = shell.attachWorkspace(saveEverything, (hash) => router.go(hash));
    const titlebar = connectTitlebar(() => ({
      canBack: canGoBack(),
      canForward: false,
      back: workspaceBack,
      forward: () => {},
    }));
    const disconnectSheets = connectSheets({
      address: sheetParameter,
      set: (raw, how) => router.setQuery({ sheet: raw }, { replace: how === "replace" }),
      back: () => {
        if (!router.canBack.peek()) return false;
        router.back();
        return true;
      },
    });
    const stopWatching = [router.loc, panes.state, settingsOpen].map((source) => source.subscribe(() => titlebar.update()));
    const actions = shortcutActions(openSettings, panes, newEntryIn, sidebar, details);
    const onKey = (event: KeyboardEvent) => {
      if (inertNow.current || event.defaultPrevented || event.isComposing || event.key === "Dead" || event.key === "AltGraph" || keysCovered()) return;
      if (isContextMenuRequest(event)) {
        event.preventDefault();
        openContextMenu(document.activeElement);
        return;
      }
      const combo = comboOf(event);
      // Escape closes the top overlay, else the settings view.
      if (combo === "escape" && (closeTopOverlay() || details.close() || closeSettingsView())) {
        event.preventDefault();
        event.stopPropagation();
        return;
      }
      const action = actions.get(combo);
      if (!action || (LEFT_TO_FIELDS.has(action.id) && isEditable(document.activeElement))) return;
      const consumedOnly = overlayOpen() && !OVER_OVERLAYS.has(action.id);
      if (consumedOnly || action.run() !== false) {
        event.preventDefault();
        event.stopPropagation();
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => {
      window.removeEventListener("keydown", onKey, true);
      stopWatching.forEach((stop) => stop());
      disconnectSheets();
      document.documentElement.removeAttribute("data-kelda-note-workspace");
      titlebar.stop();
      detach();
      stopKeys();
      stopRouter();
    };
  }, []);

  const route = router.loc.value;
  const ready = appState.ready.value;
  const place = notesPlace(route.route);
  /** A location that is replaced at once (the empty one the first render holds, too). */
  const passing = (shown: typeof route) => shown.hash === "#" || shown.hash === "#/" || shown.hash === "" || shown.path === "/inbox" || shown.route.kind === "redirect";
  useEffect(() => {
    // The router has read the location by now; the first render still held its empty route.
    const shown = router.loc.value;
    if (shown.route.kind === "redirect") router.go(shown.route.to, { replace: true });
    else if (passing(shown)) router.go(HOME, { replace: true });
  }, [route]);

  useEffect(() => {
    if (!ready || passing(route)) return;
    if (!started.current) {
      started.current = true;
      const firstPinned = panes.start();
      const home = route.route.kind === "page" && route.route.page === "notes" && !place.slug && !place.folder && route.route.params.library !== "all";
      if (firstPinned && home) {
        router.go(firstPinned, { replace: true });
        return;
      }
    }
    const entry = place.slug ? lookUpEntry(place.slug) : null;
    const id = place.slug && entry ? journal.entry(place.slug).id : null;
    panes.set(followLocation(panes.state.peek(), id, entry?.archived ?? false));
  }, [route, ready]);

  // Reminders fire and are announced while the vault is open and not being locked.
  const locking = shell.locking.value;
  useEffect(() => (ready && !locking ? startReminders() : undefined), [ready, locking]);

  // Tabs of entries deleted here or in another window close.
  const version = appState.version.value;
  useEffect(() => {
    if (!ready || !started.current) return;
    const now = panes.state.peek();
    const gone = [...new Set([...now.openTabs, ...now.pinned])].filter((id) => !isEmptyTab(id) && lookUpEntry(id) === null);
    const next = forgetTabs(now, gone);
    if (next) panes.set(next);
  }, [version, ready]);

  const state = panes.state.value;
  const groups = groupsOf(state);
  const shownIds = [1, 2, 3].map((pane) => shownEntry(state, pane as PaneNumber)).filter((id): id is string => id !== null);
  const detailsEntry = details.shownEntry();
  const pane1Blank = state.blankTabs[0];

  // An entry that comes into view in any pane counts as opened, once. What the window shows as it
  // starts (the location it was given) was opened before: a second window showing it writes nothing.
  const shownBefore = useRef<string[] | null>(null);
  useEffect(() => {
    if (!ready || !started.current) return;
    const now = panes.state.peek();
    const shown = ([1, 2, 3] as PaneNumber[]).map((pane) => shownEntry(now, pane)).filter((id): id is string => id !== null);
    const before = shownBefore.current;
    if (before !== null) shown.filter((id) => !before.includes(id)).forEach(recordOpening);
    shownBefore.current = shown;
  }, [shownIds.join("\n"), ready]);

  void prefsVersion.value;
  const onJournal = route.route.kind === "page" && route.route.page === "notes";
  // On the phone layout the panes take the whole width: no rail, no sidebar.
  const railShown = onJournal && ready && !sidebar.focusMode() && !phone.value;
  const width = appState.width.value;
  const sidebarWidth = railShown && sidebar.shownList() ? treeWidth(wantedSize("tree", width), width) : 0;
  const sideWidth = secondPaneWidth(wantedSize("sheet", width), width, sidebarWidth);

  const onList = !canGoBack();

  return (
    <div class="workspace" inert={inert}>
      <header class="workspace-bar">
        <span class="word-mark">
          Wenlo <strong>{PRODUCT.label}</strong>
        </span>
        {!railShown && <VaultTools shell={shell} openSettings={openSettings} />}
        {!railShown && !shell.isProtected.value && (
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
      {panes.error.value && (
        <p class="alert-line workspace-alert" role="alert">
          {panes.error.value}
        </p>
      )}
      <p class="workspace-announcement" role="status">
        {panes.announcement.value}
      </p>
      <div class="workspace-body">
        {railShown && (
          <Navigation
            host={{
              shell,
              sidebar,
              panes,
              openSettings,
              newEntry: newEntryIn,
              entries: journalEntries,
              journalPage: () => void saveAllWork().then((saved) => (saved ? router.go(HOME) : (panes.error.value = saveFailure()))),
              opened: () => (settingsOpen.value = false),
            }}
          />
        )}
        {settingsOpen.value ? (
          <main id="main" class="workspace-main" data-region="settings">
            <SettingsPage shell={shell} onClose={closeSettings} />
          </main>
        ) : (
          <div class="workspace-panes">
            <Pane
              host={host}
              pane={1}
              surfaceId="main"
              nav={
                <>
                  <button type="button" class="pane-nav-button" aria-label="Back" title="Back" disabled={onList} onClick={workspaceBack}>
                    ←
                  </button>
                  <button type="button" class="pane-nav-button" aria-label="Forward" title="Forward" disabled>
                    →
                  </button>
                  <span class="pane-path">{pane1Blank ? "New tab" : ready ? pathLabel(place) : ""}</span>
                </>
              }
            >
              {pane1Blank ? (
                <EmptyTab key={pane1Blank} shownElsewhere={shownIds} open={(id, focusText) => openIn(1, id, focusText)} />
              ) : (
                <NotesPage {...place} />
              )}
            </Pane>
            {groups.slice(1).map((group, index) => {
              const pane = (index + 2) as PaneNumber;
              const shown = group.active;
              const entry = shown && !state.blankTabs[pane - 1] ? lookUpEntry(shown) : null;
              return (
                <Fragment key={pane}>
                  {pane === 2 && (
                    <AreaSeparator
                      area="sheet"
                      label="Resize second pane"
                      size={sideWidth}
                      edge={() => document.querySelector(".workspace-panes")?.getBoundingClientRect().right ?? window.innerWidth}
                    />
                  )}
                  <div class={`side-pane${pane === 2 && groups.length === 2 ? " side-pane-sized" : ""}`} ref={(element) => element?.style.setProperty("--side-pane-width", `${sideWidth}px`)}>
                    <Pane host={host} pane={pane} nav={<SidePaneNav panes={panes} pane={pane as 2 | 3} path={entry ? entry.title || "Untitled" : "New tab"} />}>
                      {entry && shown ? (
                        <EntryView key={shown} slug={shown} onBack={() => void panes.run((now) => closeTab(now, shown))} />
                      ) : (
                        <EmptyTab key={shown ?? ""} shownElsewhere={shownIds} open={(id, focusText) => openIn(pane, id, focusText)} />
                      )}
                    </Pane>
                  </div>
                </Fragment>
              );
            })}
          </div>
        )}
        {!settingsOpen.value && detailsEntry && <DetailsPanel key={`${detailsEntry} ${details.tab.value}`} id={detailsEntry} initialTab={details.tab.value} />}
      </div>
      <ShortcutsDialog />
      <CommandPalette workspace={palette} />
      <SheetHost registered={(kind) => interfaceRegistry.get("sheet", kind)} builtIn={BUILT_IN_SHEETS} />
    </div>
  );
}
