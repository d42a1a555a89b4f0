// What a link in a note points at, as the core resolves it: a record (`ref`) or nothing yet
// (`broken`, with the pages it offers to create). Shared by the live preview and the reading view.
import { dispatch } from "../../core/actions";
import { ask } from "../../core/coreQuery";
import { showToast } from "../../core/toasts";
import { openMenu } from "../../overlays/menuHost";
import type { Anchor } from "../../overlays/overlayTypes";
import { refusalOf } from "../notesCore";
import { openRoute } from "../recordRoutes";
import type { OpError } from "../../core/opError";

export interface LinkedRecord {
  id: string;
  href: string;
  text: string;
}

export interface CreateChoice {
  label: string;
  type: string;
  title: string;
}

export interface BrokenLink {
  href: string;
  text: string;
  create: CreateChoice[];
}

/** Creates the page a broken link names and shows it. */
async function createAndOpen(choice: CreateChoice): Promise<void> {
  let failure: OpError | null = null;
  const result = await dispatch("page.create", { type: choice.type, title: choice.title }, { onError: (error) => (failure = error) });
  if (!result) {
    const { message, hint } = refusalOf(failure, "Could not create it");
    showToast(hint ? `${message} · try ‘${hint}’` : message, { tone: "error" });
    return;
  }
  const created = result.changes.find((change) => change.kind === "rec" && change.before === null && change.id.startsWith(`${choice.type}:`));
  if (created) await openRoute(ask<string>("routeOf", { id: created.id }));
}

/** The menu of a broken link: one entry per page it offers to create. */
export function openCreateMenu(broken: BrokenLink, anchor: Anchor): void {
  openMenu(
    broken.create.map((choice) => ({ label: choice.label, run: () => void createAndOpen(choice) })),
    { label: "Create page", anchor },
  );
}
