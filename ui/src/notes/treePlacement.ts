// Where a dragged or keyboard-moved row goes in a Notes folder: before or after a neighbour, or
// at the end of a folder it was dropped onto. The order itself is the core's (`kelda.tree.place`).
import { dispatch } from "../core/actions";
import type { FolderEntry } from "./notesCore";

export interface Placement {
  folder: string;
  before?: string;
  after?: string;
}

export type DropZone = "before" | "after" | "into";

/** The zone of a row under the pointer: its top or bottom edge, or (folders) its middle. */
export function dropZone(entry: FolderEntry, offsetY: number, height: number): DropZone {
  const share = height > 0 ? offsetY / height : 0.5;
  if (entry.kind === "folder") return share < 0.25 ? "before" : share > 0.75 ? "after" : "into";
  return share < 0.5 ? "before" : "after";
}

export function dropPlacement(folder: string, target: FolderEntry, zone: DropZone): Placement {
  if (zone === "into") return { folder: target.id };
  return zone === "before" ? { folder, before: target.id } : { folder, after: target.id };
}

/** One step up (-1) or down (+1) among the folder's entries; null at either end. */
export function stepPlacement(folder: string, entries: FolderEntry[], id: string, step: -1 | 1): Placement | null {
  const index = entries.findIndex((entry) => entry.id === id);
  const neighbour = entries[index + step];
  if (index < 0 || !neighbour) return null;
  return step < 0 ? { folder, before: neighbour.id } : { folder, after: neighbour.id };
}

export function place(id: string, placement: Placement): Promise<boolean> {
  return dispatch("kelda.tree.place", { id, ...placement }).then((result) => result !== null);
}
