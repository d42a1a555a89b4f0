// The entries sidebar: all entries or the recently opened ones, with a search field, a sort menu,
// rows selected by keys and pointer, each row's actions, and the selection bar over the selected
// rows. Only the rows in view are drawn; the core answers every list per keystroke.
import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import { appState } from "../../core/appState";
import { openMenu } from "../../overlays/menuHost";
import type { Anchor, MenuItem } from "../../overlays/overlayTypes";
import { comboOf } from "../../shell/keys";
import { prefsVersion, setPref } from "../../shell/preferences";
import { extendTo, isRowKey, NO_SELECTION, selectAll, selectRange, stepRow, toggleRow, visibleSelection, type ListSelection } from "../listSelection";
import { SelectionBar } from "../SelectionBar";
import { rowActionItems } from "./rowActions";
import { ROW_HEIGHT, rowsInView } from "./rowWindow";
import { LIST_NAMES, SORT_LABELS, SORTS, sidebarRows, storedSort, type SidebarMode, type SidebarRow } from "./sidebarLists";
import "./sidebar.css";


export interface SidebarHost {
  mode: SidebarMode;
  /** The entry open in the active pane. */
  current: string | null;
  /** Opens the entry; answers why it could not. */
  open: (id: string) => Promise<string | null>;
  openInNewPane: (id: string) => void;
  newEntry: () => void;
  journalPage: () => void;
}

const SEARCH_LABELS: Record<SidebarMode, string> = { files: "Search journal", recent: "Search recent entries" };
const EMPTY_TEXTS: Record<SidebarMode, string> = { files: "Your entries will appear here.", recent: "Entries you open will appear here." };

/** Focuses the sidebar's search field, once it is drawn. */
export function focusSidebarSearch(): void {
  requestAnimationFrame(() => document.querySelector<HTMLInputElement>(".entries-sidebar input[type=search]")?.focus());
}

function rowLink(id: string): HTMLElement | null {
  return document.querySelector<HTMLElement>(`.entries-sidebar [data-row-id="${CSS.escape(id)}"] .sidebar-entry`);
}

function sortItems(mode: SidebarMode, current: string, rerender: () => void): MenuItem[] {
  const choose = (sort: string) => () => {
    setPref(SORTS[mode].pref, sort);
    rerender();
  };
  if (mode === "files") {
    const byTitle = current === "title";
    return [
      { label: "Entry date", checked: !byTitle, run: choose("created") },
      { label: SORT_LABELS.title, checked: byTitle, run: choose("title") },
    ];
  }
  return SORTS.recent.accepted.map((sort) => ({ label: SORT_LABELS[sort], checked: current === sort, run: choose(sort) }));
}

/** What the sort button's hint names: the order the list is in. */
function sortHint(mode: SidebarMode, sort: string): string {
  if (mode === "files") return sort === "title" ? SORT_LABELS.title : "Entry date";
  return SORT_LABELS[sort];
}

interface RowProps {
  row: SidebarRow;
  /** The row's place in the list; it is drawn at that height. */
  at: number;
  current: boolean;
  selected: boolean;
  onPick: (event: MouseEvent) => void;
  onToggle: () => void;
  onActions: (anchor: Anchor) => void;
}

function Row({ row, at, current, selected, onPick, onToggle, onActions }: RowProps) {
  const title = row.title || "Untitled";
  const mood = row.mood && row.mood !== "Unspecified" ? ` · ${row.mood}` : "";
  return (
    <li
      class={`sidebar-row${selected ? " sidebar-row-selected" : ""}`}
      data-row-id={row.id}
      ref={(element) => element?.style.setProperty("top", `${at * ROW_HEIGHT}px`)}
      onContextMenu={(event) => {
        event.preventDefault();
        onActions({ point: { x: event.clientX, y: event.clientY } });
      }}
    >
      <input type="checkbox" class="sidebar-check" aria-label={`Select ${title}`} checked={selected} onChange={onToggle} />
      <a class="sidebar-entry" href={`#/notes/${encodeURIComponent(row.slug)}`} aria-current={current ? "page" : undefined} onClick={onPick}>
        <span class="sidebar-title">{title}</span>
        <span class="sidebar-meta">
          {row.dateText}
          {mood}
        </span>
      </a>
      <button type="button" class="sidebar-actions" aria-label={`Actions for ${title}`} title={`Actions for ${title}`} onClick={(event) => onActions({ element: event.currentTarget })}>
        ⋯
      </button>
    </li>
  );
}

export function EntriesSidebar({ host }: { host: SidebarHost }) {
  const { mode } = host;
  const [queries, setQueries] = useState<Record<SidebarMode, string>>({ files: "", recent: "" });
  const [selections, setSelections] = useState<Record<SidebarMode, ListSelection>>({ files: NO_SELECTION, recent: NO_SELECTION });
  const [alert, setAlert] = useState("");
  const [view, setView] = useState({ top: 0, height: 600 });
  const [, setSorted] = useState(0);
  const scroller = useRef<HTMLDivElement>(null);
  const focusNext = useRef<string | null>(null);
  const searchField = useRef<HTMLInputElement>(null);

  void appState.version.value;
  void prefsVersion.value;
  const query = queries[mode];
  let rows: SidebarRow[] = [];
  let failure = "";
  try {
    rows = sidebarRows(mode, query);
  } catch (error) {
    failure = error instanceof Error ? error.message : String(error);
  }
  const ids = rows.map((row) => row.id);
  const selection = visibleSelection(selections[mode], ids);
  const select = (next: ListSelection) => setSelections((all) => ({ ...all, [mode]: next }));
  const sort = storedSort(mode);
  const listName = LIST_NAMES[mode];
  const searchLabel = SEARCH_LABELS[mode];

  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const measure = () => setView({ top: element.scrollTop, height: element.clientHeight });
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  // A row reached by the keys takes the focus once it is drawn.
  useEffect(() => {
    const id = focusNext.current;
    if (id === null) return;
    focusNext.current = null;
    rowLink(id)?.focus();
  });

  /** Scrolls the row into view and focuses it after the next drawing. */
  const focusRow = (id: string) => {
    const element = scroller.current;
    const at = ids.indexOf(id);
    if (element && at >= 0) {
      const top = at * ROW_HEIGHT;
      if (top < element.scrollTop) element.scrollTop = top;
      else if (top + ROW_HEIGHT > element.scrollTop + element.clientHeight) element.scrollTop = top + ROW_HEIGHT - element.clientHeight;
      setView({ top: element.scrollTop, height: element.clientHeight });
    }
    focusNext.current = id;
    const link = rowLink(id);
    if (link) {
      focusNext.current = null;
      link.focus();
    }
  };

  const open = (id: string) => {
    setAlert("");
    void host.open(id).then((refusal) => setAlert(refusal ?? ""));
  };

  const pick = (row: SidebarRow) => (event: MouseEvent) => {
    event.preventDefault();
    const add = event.ctrlKey || event.metaKey;
    if (event.shiftKey) select(selectRange(selection, ids, row.id, add));
    else if (add) select(toggleRow(selection, ids, row.id));
    else open(row.id);
  };

  const actions = (row: SidebarRow) => (anchor: Anchor) =>
    openMenu(
      rowActionItems(
        row,
        () => open(row.id),
        () => host.openInNewPane(row.id),
      ),
      { label: `Actions for ${row.title || "Untitled"}`, anchor },
    );

  const focusedRow = (target: EventTarget | null): string | null =>
    target instanceof Element ? (target.closest<HTMLElement>("[data-row-id]")?.dataset.rowId ?? null) : null;

  const onListKey = (event: KeyboardEvent) => {
    const focused = focusedRow(event.target);
    if (focused === null) return;
    const combo = comboOf(event);
    if (isRowKey(event.key) && !event.altKey && !event.ctrlKey && !event.metaKey) {
      event.preventDefault();
      const next = stepRow(ids, focused, event.key);
      if (next === null) return;
      if (event.shiftKey) select(extendTo(selection, ids, focused, next));
      focusRow(next);
    } else if (event.key === " " && !event.altKey) {
      event.preventDefault();
      const add = event.ctrlKey || event.metaKey;
      select(event.shiftKey ? selectRange(selection, ids, focused, add) : toggleRow(selection, ids, focused));
    } else if (combo === "mod+a") {
      event.preventDefault();
      select(selectAll(ids));
    } else if (event.key === "Enter" && event.altKey && selection.selected.length > 0) {
      event.preventDefault();
      document.querySelector<HTMLElement>(".entries-sidebar .selection-bar button:not([disabled])")?.focus();
    }
  };

  const onSidebarKey = (event: KeyboardEvent) => {
    if (event.key !== "Escape" || event.defaultPrevented) return;
    if (event.target === searchField.current && query !== "") {
      event.preventDefault();
      setQueries((all) => ({ ...all, [mode]: "" }));
    } else if (selection.selected.length > 0) {
      event.preventDefault();
      select(NO_SELECTION);
    }
  };

  const { first, last } = rowsInView(view.top, view.height, rows.length);
  const shownAlert = alert || failure;

  return (
    <aside class="entries-sidebar" aria-label={listName} data-region="sidebar" onKeyDown={onSidebarKey}>
      <header class="sidebar-header">
        <h2 class="sidebar-heading">{listName}</h2>
        <button type="button" class="sidebar-tool" onClick={host.journalPage}>
          Calendar and timeline
        </button>
      </header>
      <div class="sidebar-toolbar" role="toolbar" aria-label={`${listName} tools`}>
        <button type="button" class="sidebar-tool" aria-label={`New entry in ${listName}`} title={`New entry in ${listName}`} onClick={host.newEntry}>
          +
        </button>
        <button
          type="button"
          class="sidebar-tool"
          aria-label={`Sort ${listName}`}
          title={`Sort · ${sortHint(mode, sort)}`}
          onClick={(event) =>
            openMenu(sortItems(mode, sort, () => setSorted((count) => count + 1)), {
              label: mode === "recent" ? "Sort recent entries" : `Sort ${listName}`,
              anchor: { element: event.currentTarget },
            })
          }
        >
          ⇅
        </button>
        <span class="sidebar-search">
          <input
            ref={searchField}
            type="search"
            aria-label={searchLabel}
            placeholder="Search journal…"
            value={query}
            onInput={(event) => {
              const text = event.currentTarget.value;
              setQueries((all) => ({ ...all, [mode]: text }));
            }}
          />
          {query !== "" && (
            <button
              type="button"
              class="sidebar-clear"
              aria-label={`Clear ${searchLabel.toLowerCase()}`}
              onClick={() => {
                setQueries((all) => ({ ...all, [mode]: "" }));
                searchField.current?.focus();
              }}
            >
              ×
            </button>
          )}
        </span>
      </div>
      {shownAlert && (
        <p class="alert-line" role="alert">
          {shownAlert}
        </p>
      )}
      <SelectionBar selected={selection.selected} clear={() => select(NO_SELECTION)} returnFocus={() => searchField.current?.focus()} />
      <div ref={scroller} class="sidebar-rows" onScroll={(event) => setView({ top: event.currentTarget.scrollTop, height: event.currentTarget.clientHeight })}>
        {rows.length === 0 ? (
          <p class="hint sidebar-empty">{query !== "" ? "No entries match your search." : EMPTY_TEXTS[mode]}</p>
        ) : (
          <ul class="sidebar-list" aria-label={listName} onKeyDown={onListKey} ref={(element) => element?.style.setProperty("--rows-height", `${rows.length * ROW_HEIGHT}px`)}>
            {rows.slice(first, last).map((row, index) => (
              <Row
                key={row.id}
                row={row}
                at={first + index}
                current={row.id === host.current}
                selected={selection.selected.includes(row.id)}
                onPick={pick(row)}
                onToggle={() => select(toggleRow(selection, ids, row.id))}
                onActions={actions(row)}
              />
            ))}
          </ul>
        )}
      </div>
    </aside>
  );
}
