// A folder of the notes or wiki tree (#/notes/f/<id>, #/wiki/f/<id>): its path, title and
// actions, and its entries in the core's order, each opening its own location. In Notes, rows
// can be selected, dragged into place or moved with Alt Shift ↑/↓, and new entries and folders are
// created in place; the Wiki is read here, not reorganised.
import { useState } from "preact/hooks";
import { dispatch } from "../core/actions";
import { appState } from "../core/appState";
import { OpError } from "../core/opError";
import { writeContext } from "../core/writeContext";
import { comboOf, isEditable } from "../shell/keys";
import { InlineCreate, type CreateHandler } from "./InlineCreate";
import { journalPage } from "./journalPage";
import { NO_SELECTION, toggleRow, visibleSelection, type ListSelection } from "./listSelection";
import { FOLDER_PREFIX, isFolderId, notesCore, refusalOf, type FolderContents, type FolderEntry } from "./notesCore";
import { ACTION_KEYS, openPageActions, runPageAction } from "./pageActions";
import { followLink } from "./recordRoutes";
import { SelectionBar } from "./SelectionBar";
import { dropPlacement, dropZone, place, stepPlacement, type DropZone, type Placement } from "./treePlacement";

const DRAG_TYPE = "application/x-wenlo-record";

/** A create handler over an operation: a refusal comes back with its suggestion, if any. */
function creator(op: string, args: (title: string) => Record<string, unknown>): CreateHandler {
  return async (title, open) => {
    let failure: OpError | null = null;
    const result = await dispatch(op, args(title), { onError: (error) => (failure = error) });
    if (!result) return refusalOf(failure, "Could not create it");
    if (open && result.nav) {
      // A note opened right away takes the typing in its text.
      const created = result.changes.find((change) => change.kind === "rec" && change.before === null);
      if (created && !isFolderId(created.id)) journalPage.focusEntry.value = created.id;
      writeContext().go(result.nav);
    }
    return null;
  };
}

function focusRow(id: string): void {
  requestAnimationFrame(() => document.querySelector<HTMLElement>(`[data-entry-id="${CSS.escape(id)}"] .entry-open`)?.focus());
}

function entryMeta(entry: FolderEntry): string {
  if (entry.kind === "folder") return String(entry.count ?? 0);
  return entry.archived ? "Archived" : entry.updated.slice(0, 10);
}

interface RowProps {
  entry: FolderEntry;
  contents: FolderContents;
  editable: boolean;
  selected: boolean;
  toggle: () => void;
  dragged: { id: string } | null;
  setDragged: (value: { id: string } | null) => void;
}

function EntryRow({ entry, contents, editable, selected, toggle, dragged, setDragged }: RowProps) {
  const [zone, setZone] = useState<DropZone | null>(null);
  const folderId = contents.folder.id;
  const move = (placement: Placement | null) => {
    if (placement) void place(entry.id, placement).then((placed) => placed && focusRow(entry.id));
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (isEditable(event.target as Element) || event.target instanceof HTMLInputElement) return;
    const combo = comboOf(event);
    if (editable && (combo === "alt+shift+arrowup" || combo === "alt+shift+arrowdown")) {
      event.preventDefault();
      move(stepPlacement(folderId, contents.entries, entry.id, combo.endsWith("up") ? -1 : 1));
      return;
    }
    const action = ACTION_KEYS[combo];
    if (action) {
      event.preventDefault();
      void runPageAction(entry.id, action, { element: event.currentTarget as Element });
    }
  };
  const dragProps = editable
    ? {
        draggable: true,
        onDragStart: (event: DragEvent) => {
          event.dataTransfer?.setData(DRAG_TYPE, entry.id);
          if (event.dataTransfer) event.dataTransfer.effectAllowed = "move";
          setDragged({ id: entry.id });
        },
        onDragEnd: () => setDragged(null),
        onDragOver: (event: DragEvent) => {
          if (!dragged || dragged.id === entry.id) return;
          event.preventDefault();
          const box = (event.currentTarget as HTMLElement).getBoundingClientRect();
          setZone(dropZone(entry, event.clientY - box.top, box.height));
        },
        onDragLeave: () => setZone(null),
        onDrop: (event: DragEvent) => {
          event.preventDefault();
          const id = dragged?.id ?? event.dataTransfer?.getData(DRAG_TYPE);
          const box = (event.currentTarget as HTMLElement).getBoundingClientRect();
          setZone(null);
          setDragged(null);
          if (id && id !== entry.id) {
            void place(id, dropPlacement(folderId, entry, dropZone(entry, event.clientY - box.top, box.height)));
          }
        },
      }
    : {};
  return (
    <li
      class={`folder-entry${zone ? ` drop-${zone}` : ""}`}
      data-entry-id={entry.id}
      onKeyDown={onKeyDown}
      onContextMenu={(event) => {
        event.preventDefault();
        openPageActions(entry.id, { point: { x: event.clientX, y: event.clientY } }, `Actions for ${entry.title}`);
      }}
      {...dragProps}
    >
      {editable && <input type="checkbox" aria-label={`Select ${entry.title}`} checked={selected} onChange={toggle} />}
      <a class="entry-open" href={entry.route} onClick={(event) => followLink(event, entry.route)}>
        <span class="entry-kind" aria-hidden="true">
          {entry.kind === "folder" ? "▸" : "·"}
        </span>
        <strong>{entry.title || "Untitled"}</strong>
        <span class="entry-meta">{entryMeta(entry)}</span>
      </a>
      <button
        type="button"
        class="row-actions"
        aria-label={`Actions for ${entry.title}`}
        onClick={(event) => openPageActions(entry.id, { element: event.currentTarget }, `Actions for ${entry.title}`)}
      >
        ⋯
      </button>
    </li>
  );
}

export function FolderView({ folder }: { folder: string }) {
  void appState.version.value;
  const id = `${FOLDER_PREFIX}${folder}`;
  const [selection, setSelection] = useState<ListSelection>(NO_SELECTION);
  const [dragged, setDragged] = useState<{ id: string } | null>(null);
  let contents: FolderContents;
  try {
    contents = notesCore.children(id);
  } catch (error) {
    return (
      <section class="folder-view">
        <p class="alert-line" role="alert">
          {error instanceof OpError && error.code === "not-found" ? "This folder no longer exists." : String(error instanceof Error ? error.message : error)}
        </p>
      </section>
    );
  }
  const { folder: summary, entries } = contents;
  const editable = summary.route.startsWith("#/notes/");
  const ids = entries.map((entry) => entry.id);
  const visible = visibleSelection(selection, ids).selected;
  const toggle = (entryId: string) => setSelection(toggleRow(selection, ids, entryId));
  return (
    <section
      class="folder-view"
      aria-labelledby="folder-heading"
      onKeyDown={(event) => {
        if (event.key === "Escape" && visible.length > 0 && !isEditable(event.target as Element)) {
          event.preventDefault();
          setSelection(NO_SELECTION);
        }
      }}
    >
      <p class="hint folder-path">{summary.path}</p>
      <header class="folder-header">
        <h1 id="folder-heading">{summary.title}</h1>
        <span class="entry-meta">{summary.count}</span>
        <button type="button" aria-label="Folder actions" onClick={(event) => openPageActions(id, { element: event.currentTarget }, "Folder actions")}>
          ⋯
        </button>
      </header>
      {editable && <SelectionBar selected={visible} clear={() => setSelection(NO_SELECTION)} />}
      {entries.length === 0 ? (
        <p class="hint">This folder is empty.</p>
      ) : (
        <ul class="folder-entries" aria-label={`Entries of ${summary.title}`}>
          {entries.map((entry) => (
            <EntryRow
              key={entry.id}
              entry={entry}
              contents={contents}
              editable={editable}
              selected={visible.includes(entry.id)}
              toggle={() => toggle(entry.id)}
              dragged={dragged}
              setDragged={setDragged}
            />
          ))}
        </ul>
      )}
      {editable && (
        <>
          <InlineCreate label={`New entry in ${summary.title}`} create={creator("page.create", (title) => ({ type: "note", title, folder: id }))} />
          <InlineCreate label={`New folder in ${summary.title}`} create={creator("folder.create", (title) => ({ tree: "notes", title, parent: id }))} />
        </>
      )}
    </section>
  );
}
