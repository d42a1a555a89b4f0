// The notes tree's and pages' questions to the core: folders, a folder's entries, deletion plans,
// the shared page actions and a page's header. The rules behind every answer live in the core.
import { read } from "../core/coreQuery";
import type { OpError } from "../core/opError";

export type Tree = "notes" | "wiki";

export interface FolderSummary {
  id: string;
  title: string;
  parent: string | null;
  depth: number;
  /** Folder titles from the root, joined by " › ". */
  path: string;
  locked: boolean;
  role?: string;
  bind?: string;
  count: number;
  route: string;
}

export interface FolderEntry {
  id: string;
  kind: "folder" | "page";
  type: string;
  title: string;
  route: string;
  updated: string;
  archived: boolean;
  count?: number;
}

export interface FolderContents {
  folder: FolderSummary;
  entries: FolderEntry[];
}

export interface ConfirmPlan {
  title: string;
  text: string;
  text2?: string;
  confirm: string;
  alt?: { label: string; action: "move" | "keep-note" | "archive" };
}

export type FolderDeletePlan = { refusal: string } | { sentence: string; confirm: ConfirmPlan | null };
export type PageDeletePlan = { refusal: string } | { confirm: ConfirmPlan | null };

export interface PageAction {
  id: "rename" | "move" | "archive" | "restore" | "copy-link" | "delete";
  label: string;
  kbd?: string;
  disabled?: string;
  danger?: boolean;
}

export interface PageHeader {
  title: string;
  typeLabel: string;
  folder: string | null;
  folderPath: string;
  /** Why the title can't change (daily notes). */
  lock?: string;
  archived: string | null;
  updated: string;
  route: string;
}

/** The stored record, for the fields no view answers (a note's task or time). */
export type StoredRecord = { id: string; type: string; [field: string]: unknown };

export const FOLDER_PREFIX = "folder:";

export const notesCore = {
  folders: (tree: Tree) => read<FolderSummary[]>("folders.list", { tree }),
  children: (id: string, archived = false) => read<FolderContents>("folders.children", { id, archived }),
  folderDeletePlan: (id: string) => read<FolderDeletePlan>("folders.deletePlan", { id }),
  pageDeletePlan: (id: string) => read<PageDeletePlan>("pages.deletePlan", { id }),
  actions: (id: string) => read<PageAction[]>("pages.actions", { id }),
  view: (id: string) => read<PageHeader>("pages.view", { id }),
  record: (id: string) => read<StoredRecord | null>("record", { id }),
};

export function isFolderId(id: string): boolean {
  return id.startsWith(FOLDER_PREFIX);
}

/** Why the record can't be deleted, or null when it can. */
export function deletionRefusal(id: string): string | null {
  const plan = isFolderId(id) ? notesCore.folderDeletePlan(id) : notesCore.pageDeletePlan(id);
  return "refusal" in plan ? plan.refusal : null;
}

/** A refusal's message and, when the core suggests one, the name to use instead. */
export function refusalOf(error: OpError | null, fallback: string): { message: string; hint?: string } {
  return { message: error?.message || fallback, hint: typeof error?.hint === "string" ? error.hint : undefined };
}
