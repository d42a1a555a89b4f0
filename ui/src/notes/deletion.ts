// Deleting a folder or a page after the core's plan: a refusal is shown as a notice; a plan that
// asks is confirmed first (its alternative runs instead when chosen). A deleted record that was
// on screen gives way to the location the deletion names.
import { dispatch } from "../core/actions";
import { showToast } from "../core/toasts";
import type { OpResult } from "../core/writeTypes";
import { writeContext } from "../core/writeContext";
import { askConfirm } from "../overlays/confirmHost";
import { isFolderId, notesCore, type ConfirmPlan } from "./notesCore";
import { isOnScreen, routeOfRecord } from "./recordRoutes";

const ALTERNATIVES: Record<NonNullable<ConfirmPlan["alt"]>["action"], (id: string) => Promise<OpResult | null>> = {
  move: (id) => dispatch("delete", { id, notes: "move" }),
  "keep-note": (id) => dispatch("time.clear", { id }),
  archive: (id) => dispatch("page.archive", { id }),
};

/** Asks the plan's question; "delete" when confirmed, the alternative's action, or null. */
async function confirmed(plan: ConfirmPlan, confirmLabel: string): Promise<string | null> {
  const answer = await askConfirm({
    title: plan.title,
    text: plan.text || undefined,
    text2: plan.text2,
    confirm: confirmLabel,
    danger: true,
    alt: plan.alt ? { label: plan.alt.label, value: plan.alt.action } : undefined,
  });
  if (answer.alt !== undefined) return answer.alt;
  return answer.ok ? "delete" : null;
}

async function deleteFolder(id: string): Promise<OpResult | null> {
  const plan = notesCore.folderDeletePlan(id);
  if ("refusal" in plan) {
    showToast(plan.refusal);
    return null;
  }
  if (plan.confirm && (await confirmed(plan.confirm, "Delete folder")) !== "delete") return null;
  return dispatch("folder.delete", { id });
}

async function deletePage(id: string): Promise<OpResult | null> {
  const plan = notesCore.pageDeletePlan(id);
  if ("refusal" in plan) {
    showToast(plan.refusal);
    return null;
  }
  const choice = plan.confirm ? await confirmed(plan.confirm, plan.confirm.confirm) : "delete";
  if (choice === null) return null;
  if (choice !== "delete") {
    const result = await ALTERNATIVES[choice as keyof typeof ALTERNATIVES](id);
    // Only "move" still deletes the page; the others keep it where it is.
    return choice === "move" ? result : null;
  }
  return dispatch("delete", { id });
}

/** Deletes the folder or page; true when it is gone. */
export async function deleteRecord(id: string): Promise<boolean> {
  const route = routeOfRecord(id);
  const result = await (isFolderId(id) ? deleteFolder(id) : deletePage(id));
  if (!result) return false;
  if (isOnScreen(route)) writeContext().go(result.nav ?? "#/inbox");
  return true;
}
