// The shared actions of a page or folder (rows, the folder view, the page view), as the core
// lists them: rename, move to…, archive or restore, copy link and delete. Pending text is saved
// before any of them runs.
import { dispatch } from "../core/actions";
import { OpError } from "../core/opError";
import { showToast } from "../core/toasts";
import { writeContext } from "../core/writeContext";
import { askConfirm } from "../overlays/confirmHost";
import { openMenu } from "../overlays/menuHost";
import { openPicker } from "../overlays/pickerHost";
import type { Anchor, MenuItem } from "../overlays/overlayTypes";
import { deleteRecord } from "./deletion";
import { isFolderId, notesCore, refusalOf, type PageAction } from "./notesCore";
import { isOnScreen, linkTo, routeOfRecord, titleOfRecord } from "./recordRoutes";
import { saveAllWork } from "./saveAll";

/** A folder that the core refuses to rename: locked or bound. Its refusal is shown instead of asking. */
function folderRenameRefusal(id: string): Promise<string | null> {
  const folder = notesCore.children(id).folder;
  if (!folder.locked && !folder.bind) return Promise.resolve(null);
  let message = "";
  return dispatch("folder.rename", { id, title: folder.title }, { quiet: true, onError: (error) => (message = error.message) }).then(() => message || null);
}

/** Asks for a new name until the rename succeeds or the question is cancelled. */
export async function renameRecord(id: string): Promise<void> {
  const folder = isFolderId(id);
  if (folder) {
    const refusal = await folderRenameRefusal(id);
    if (refusal) {
      showToast(refusal);
      return;
    }
  }
  const route = routeOfRecord(id);
  let value = titleOfRecord(id);
  let refusal: ReturnType<typeof refusalOf> | null = null;
  for (;;) {
    const answer = await askConfirm({
      title: "Rename",
      text: refusal?.message,
      input: { label: folder ? "Folder name" : "Entry name", value, required: true },
      confirm: "Save name",
      alt: refusal?.hint ? { label: `Use ‘${refusal.hint}’`, value: refusal.hint } : undefined,
    });
    const title = answer.alt ?? (answer.ok ? answer.value : undefined);
    if (title === undefined) return;
    let failure: OpError | null = null;
    const result = await dispatch(folder ? "folder.rename" : "page.rename", { id, title }, { onError: (error) => (failure = error) });
    if (result) {
      if (result.nav && isOnScreen(route)) writeContext().go(result.nav);
      return;
    }
    refusal = refusalOf(failure, "Could not rename");
    value = title;
  }
}

export function moveRecord(id: string, anchor?: Anchor): void {
  openPicker({
    kind: "folder",
    label: `Move "${titleOfRecord(id)}" to…`,
    anchor,
    ids: [id],
    onpick: (folder) => {
      if (folder) void dispatch("page.move", { ids: [id], folder });
    },
  });
}

export async function copyLink(id: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(linkTo(routeOfRecord(id)));
    showToast("Copied link");
  } catch {
    showToast("Could not copy the link", { tone: "error" });
  }
}

function runner(action: PageAction["id"], id: string, anchor?: Anchor): () => Promise<unknown> {
  switch (action) {
    case "rename":
      return () => renameRecord(id);
    case "move":
      return async () => moveRecord(id, anchor);
    case "archive":
    case "restore":
      return () => dispatch(`page.${action}`, { id });
    case "copy-link":
      return () => copyLink(id);
    case "delete":
      return () => deleteRecord(id);
  }
}

/** Runs one of the record's actions, when the core offers it and does not disable it. */
export async function runPageAction(id: string, action: PageAction["id"], anchor?: Anchor): Promise<void> {
  const offered = notesCore.actions(id).find((each) => each.id === action);
  if (!offered) return;
  if (offered.disabled) {
    showToast(offered.disabled);
    return;
  }
  if (!(await saveAllWork())) {
    showToast("Not saved. Your text is still here.", { tone: "error" });
    return;
  }
  await runner(action, id, anchor)();
}

/** The record's actions as menu items; `kbd` hints in the key bindings' spelling. */
export function pageActionItems(id: string, anchor?: Anchor): MenuItem[] {
  return notesCore.actions(id).map((action) => ({
    id: action.id,
    label: action.label,
    kbd: action.kbd?.toLowerCase(),
    disabled: action.disabled,
    danger: action.danger,
    run: () => void runPageAction(id, action.id, anchor),
  }));
}

/** Opens the record's actions below an element, or at the point of a context click. */
export function openPageActions(id: string, anchor: Anchor, label = "Actions"): void {
  openMenu(pageActionItems(id, anchor), { label, anchor });
}

/** The keys a focused row or page answers: E renames, M moves, Ctrl/⌘ Backspace deletes. */
export const ACTION_KEYS: Record<string, PageAction["id"]> = {
  e: "rename",
  m: "move",
  "mod+backspace": "delete",
};
