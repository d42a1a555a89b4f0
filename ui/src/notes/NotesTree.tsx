// The notes tree: the Notes folders nested with their counts, each opened or closed as the
// `trees` preference remembers, the current folder marked, and "Today's note". One component, so
// any page or sidebar can host it.
import { useState } from "preact/hooks";
import { dispatch } from "../core/actions";
import { appState } from "../core/appState";
import { notesCore, type FolderSummary } from "./notesCore";
import { followLink, openRoute } from "./recordRoutes";
import { isExpanded, setExpanded } from "./treeExpansion";

interface TreeRow {
  folder: FolderSummary;
  hasChildren: boolean;
  expanded: boolean;
}

/** The folders shown: those whose every ancestor is expanded. */
function visibleRows(folders: FolderSummary[]): TreeRow[] {
  const rows: TreeRow[] = [];
  let closedAt = Infinity;
  folders.forEach((folder, index) => {
    if (folder.depth > closedAt) return;
    closedAt = Infinity;
    const hasChildren = (folders[index + 1]?.depth ?? -1) > folder.depth;
    const expanded = isExpanded(folder.id, folder.depth);
    rows.push({ folder, hasChildren, expanded });
    if (hasChildren && !expanded) closedAt = folder.depth;
  });
  return rows;
}

/** Opens (creating it first if needed) the daily note of the application clock's today. */
export async function openTodaysNote(): Promise<void> {
  const result = await dispatch("note.daily", { date: appState.today.value });
  if (result?.nav) await openRoute(result.nav);
}

export function NotesTree({ current }: { current?: string }) {
  void appState.version.value;
  const [, redraw] = useState(0);
  const rows = visibleRows(notesCore.folders("notes"));
  const toggle = (row: TreeRow) => {
    setExpanded(row.folder.id, !row.expanded);
    redraw((n) => n + 1);
  };
  return (
    <nav class="notes-tree" aria-label="Notes tree">
      <button type="button" class="primary-button" onClick={() => void openTodaysNote()}>
        Today's note
      </button>
      <ul>
        {rows.map((row) => (
          <li key={row.folder.id} class="tree-row" style={{ paddingLeft: `${row.folder.depth * 16}px` }}>
            {row.hasChildren ? (
              <button
                type="button"
                class="tree-toggle"
                aria-expanded={row.expanded}
                aria-label={`${row.expanded ? "Collapse" : "Expand"} ${row.folder.title}`}
                onClick={() => toggle(row)}
              >
                {row.expanded ? "▾" : "▸"}
              </button>
            ) : (
              <span class="tree-toggle" aria-hidden="true" />
            )}
            <a href={row.folder.route} aria-current={row.folder.id === current ? "page" : undefined} onClick={(event) => followLink(event, row.folder.route)}>
              <span>{row.folder.title}</span> <span class="count">{row.folder.count}</span>
            </a>
          </li>
        ))}
      </ul>
    </nav>
  );
}
