// The item sheet's note: its folder path, which opens the note, and its text, edited in place. An
// item that also has a task or a time can drop its note: asked first when the note holds text.
import { useRef } from "preact/hooks";
import { dispatch } from "../../core/actions";
import { ask, read } from "../../core/coreQuery";
import { showToast, toastText } from "../../core/toasts";
import { writeContext } from "../../core/writeContext";
import { BodyEditor } from "../../notes/BodyEditor";
import { askConfirm } from "../../overlays/confirmHost";
import { noteHasText } from "./deleteItem";
import type { ItemRecord } from "./itemSheet";

/** After a removal, a further one this soon is taken for a double press and ignored. */
const REMOVAL_PAUSE_MS = 500;

interface PageView {
  folderPath: string;
  route: string;
}

export function NotePart({ item }: { item: ItemRecord }) {
  const lastRemoval = useRef(-Infinity);
  const body = ask<{ text: string; tag: string } | null>("body", { id: item.id });
  const view = read<PageView>("pages.view", { id: item.id });
  const removable = item.task !== undefined || item.time !== undefined;

  const remove = async () => {
    if (Date.now() - lastRemoval.current < REMOVAL_PAUSE_MS) return;
    lastRemoval.current = Date.now();
    if (noteHasText(item.id)) {
      const answer = await askConfirm({ title: `Remove the note from ${toastText(item.title)}?`, text: "Its text is deleted.", confirm: "Remove", danger: true });
      if (!answer.ok) return;
    }
    const removed = await dispatch("item.removeFacet", { id: item.id, facet: "body" });
    if (removed) showToast("Removed the note", { undoTx: removed.txId });
  };

  return (
    <section class="item-sheet-note" aria-label="Note">
      <header class="item-sheet-note-head">
        <h3>Note</h3>
        <button type="button" class="link-button" onClick={() => writeContext().go(view.route)}>
          {view.folderPath}
        </button>
        {removable && (
          <button type="button" class="tool-button" onClick={() => void remove()}>
            Remove note
          </button>
        )}
      </header>
      {body && <BodyEditor id={item.id} source={body.text} etag={body.tag} inline={false} hideLeadingH1 label="Note" />}
    </section>
  );
}
