// The header of an opened page: its type, the folder it lives in (choosing it moves the page), when
// it was last updated, whether it is archived (with "Restore"), and its actions menu.
import { dispatch } from "../core/actions";
import { longDate } from "./journalCore";
import { notesCore } from "./notesCore";
import { openPageActions, runPageAction } from "./pageActions";

function dayOf(stamp: string): string {
  return longDate(stamp.slice(0, 10));
}

export function PageHeader({ id }: { id: string }) {
  const view = notesCore.view(id);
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
      <button type="button" class="row-actions" aria-label="Entry actions" onClick={(event) => openPageActions(id, { element: event.currentTarget }, "Entry actions")}>
        ⋯
      </button>
    </header>
  );
}
