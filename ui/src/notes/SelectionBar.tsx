// The bar over a list's selected rows: "<n> selected", archive and delete the selection in one
// step, and clear it. Deleting asks first; pending text is saved before and after the question.
import { useState } from "preact/hooks";
import { dispatch } from "../core/actions";
import { askConfirm } from "../overlays/confirmHost";
import { deletionRefusal, isFolderId, notesCore } from "./notesCore";
import { saveAllWork } from "./saveAll";

const NO_FOLDERS_TO_ARCHIVE = "Select notes without folders to archive.";

function deleteQuestion(ids: string[]) {
  const n = ids.length;
  const folders = ids.some(isFolderId);
  const noun = folders ? (n === 1 ? "item" : "items") : n === 1 ? "note" : "notes";
  const timed = ids.some((id) => {
    const record = notesCore.record(id);
    return record !== null && (record.task !== undefined || record.time !== undefined);
  });
  return {
    title: `Delete ${n} selected ${noun}`,
    text: folders
      ? "Selected notes are deleted. Unselected notes and subfolders inside deleted folders are kept in their parent folder."
      : "Links to these notes may become broken. You can undo this action.",
    text2: timed ? "Task or event items belonging to selected notes are deleted with them." : undefined,
    confirm: "Delete selected",
    danger: true,
  };
}

/** `returnFocus` takes the focus when the element that had it is gone after the update. */
export function SelectionBar({ selected, clear, returnFocus }: { selected: string[]; clear: () => void; returnFocus?: () => void }) {
  const [alert, setAlert] = useState("");
  if (selected.length === 0) return null;
  const archiveBlocked = selected.some(isFolderId) ? NO_FOLDERS_TO_ARCHIVE : null;
  const deleteBlocked = deletionRefusal(selected[0]);
  const returnTo = () => (document.activeElement instanceof HTMLElement ? document.activeElement : null);

  const update = async (action: "archive" | "delete") => {
    const focus = returnTo();
    setAlert("");
    if (!(await saveAllWork())) return;
    if (action === "delete") {
      const answer = await askConfirm(deleteQuestion(selected));
      if (!answer.ok || !(await saveAllWork())) return;
    }
    let failure = "";
    const result = await dispatch("notes.sidebar.bulk", { ids: selected, action }, { onError: (error) => (failure = error.message) });
    if (result) clear();
    else setAlert(failure || "Could not update the selection");
    requestAnimationFrame(() => {
      if (focus?.isConnected) focus.focus();
      else returnFocus?.();
    });
  };

  return (
    <div class="selection-bar" role="toolbar" aria-label="Selection">
      <span>{selected.length} selected</span>
      <button type="button" disabled={archiveBlocked !== null} title={archiveBlocked ?? undefined} onClick={() => void update("archive")}>
        Archive selected notes
      </button>
      <button type="button" class="danger-button" disabled={deleteBlocked !== null} title={deleteBlocked ?? undefined} onClick={() => void update("delete")}>
        Delete selected items
      </button>
      <button type="button" onClick={clear}>
        Clear selection · Esc
      </button>
      {alert && (
        <p class="alert-line" role="alert">
          {alert}
        </p>
      )}
    </div>
  );
}
