// Deleting an item from its sheet: a record the core keeps from deletion shows why; one that is
// linked from elsewhere, or whose note holds text, is deleted only once confirmed.
import { dispatch } from "../../core/actions";
import { ask } from "../../core/coreQuery";
import { showToast } from "../../core/toasts";
import { askConfirm } from "../../overlays/confirmHost";

/** Whether the item's note has text besides its first "# " heading line. */
export function noteHasText(id: string): boolean {
  const body = ask<{ text: string } | null>("body", { id });
  if (!body) return false;
  const lines = body.text.split("\n");
  const rest = lines[0]?.startsWith("# ") ? lines.slice(1) : lines;
  return rest.join("\n").trim() !== "";
}

/** True when the item was deleted. */
export async function deleteItem(id: string): Promise<boolean> {
  const guard = ask<string | null>("deletionGuard", { id });
  if (guard) {
    showToast(guard);
    return false;
  }
  const sentence = ask<string>("impactSentence", { id });
  const withText = noteHasText(id);
  if (sentence !== "" || withText) {
    const text = [sentence, withText ? "Its note is deleted with it." : ""].filter((part) => part !== "").join(" ");
    const title = ask<string>("displayTitle", { id });
    const answer = await askConfirm({ title: `Delete ${title}?`, text, confirm: "Delete", danger: true });
    if (!answer.ok) return false;
  }
  return (await dispatch("delete", { id })) !== null;
}
