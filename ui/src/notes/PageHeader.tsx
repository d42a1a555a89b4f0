// The header of an opened page: its type, the folder it lives in (choosing it moves the page), when
// it was last updated, whether it is archived (with "Restore"), and its actions menu.
import { useContext } from "preact/hooks";
import { dispatch } from "../core/actions";
import { openMenu } from "../overlays/menuHost";
import type { Anchor, MenuItem } from "../overlays/overlayTypes";
import { EntryMenu } from "./entryMenu";
import { longDate } from "./journalCore";
import { notesCore } from "./notesCore";
import { pageActionItems, runPageAction } from "./pageActions";

function dayOf(stamp: string): string {
  return longDate(stamp.slice(0, 10));
}

/** The pane's items, then the entry's page actions (moving is the folder button's), each group separated. */
function entryActions(leading: MenuItem[], id: string, anchor: Anchor): MenuItem[] {
  const own = pageActionItems(id, anchor).filter((item) => item.id !== "move");
  return leading.length === 0 ? own : [...leading, { label: "", separator: true }, ...own];
}

export function PageHeader({ id }: { id: string }) {
  const view = notesCore.view(id);
  const paneItems = useContext(EntryMenu);
  return (
    <header class="page-header">
      <span class="type-label">{view.typeLabel}</span>
      <button
        type="button"
        class="link-button"
        aria-label={`Folder ${view.folderPath}. Move to…`}
        onClick={(event) => void runPageAction(id, "move", { element: event.currentTarget })}
      >
        {view.folderPath}
      </button>
      {view.updated && <span class="entry-meta">updated {dayOf(view.updated)}</span>}
      {view.archived && (
        <span class="archived-note">
          Archived {dayOf(view.archived)}{" "}
          <button type="button" onClick={() => void dispatch("page.restore", { id })}>
            Restore
          </button>
        </span>
      )}
      <button
        type="button"
        class="row-actions"
        aria-label="Entry actions"
        onClick={(event) => {
          const anchor = { element: event.currentTarget };
          openMenu(entryActions(paneItems(id), id, anchor), { label: "Entry actions", anchor });
        }}
      >
        ⋯
      </button>
    </header>
  );
}
