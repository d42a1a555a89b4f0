// Which folders of the notes tree are open, kept in the `trees` preference as a map of folder id
// to whether it is expanded. A folder without a stored choice is open at the root and closed below.
import { getPref, updatePref } from "../shell/preferences";

type Expansion = Record<string, boolean>;

function stored(): Expansion {
  const value = getPref<unknown>("trees");
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Expansion) : {};
}

export function isExpanded(id: string, depth: number): boolean {
  const choice = stored()[id];
  return typeof choice === "boolean" ? choice : depth === 0;
}

export function setExpanded(id: string, expanded: boolean): void {
  updatePref<unknown>("trees", () => ({ ...stored(), [id]: expanded }));
}
