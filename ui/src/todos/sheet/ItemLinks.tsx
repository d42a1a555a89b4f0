// The item's links (people, place, project, what it is about), each with "Unlink <name>", and the
// pickers of the add row that link people, a place or a project. Linking and unlinking say so in a
// toast with undo.
import { dispatch } from "../../core/actions";
import { ask } from "../../core/coreQuery";
import { showToast } from "../../core/toasts";
import { openPicker } from "../../overlays/pickerHost";
import type { Anchor } from "../../overlays/overlayTypes";
import { itemOf, type ItemRecord } from "./itemSheet";

const nameOf = (id: string) => ask<string>("displayTitle", { id });

/** Sets links and shows "<verb> <name>" with undo. */
async function setLinks(item: ItemRecord, links: Record<string, unknown>, verb: "Linked" | "Unlinked", target: string): Promise<void> {
  const done = await dispatch("link.set", { id: item.id, links });
  if (!done) return;
  const name = nameOf(target);
  showToast(`${verb} ${name}`, { name, undoTx: done.txId });
}

/** The people picker: it stays open, and picking a linked person unlinks them, else links them. */
export function linkPeople(item: ItemRecord, anchor: Anchor): void {
  openPicker({
    kind: "relation",
    label: "People",
    anchor,
    to: ["person", "org"],
    many: true,
    selected: item.links?.people ?? [],
    onpick: (picked) => {
      if (!picked) return;
      const people = itemOf(item.id)?.links?.people ?? [];
      const linked = people.includes(picked);
      const next = linked ? people.filter((each) => each !== picked) : [...people, picked];
      void setLinks(item, { people: next }, linked ? "Unlinked" : "Linked", picked);
    },
  });
}

/** The place-or-project picker. */
export function linkPlaceOrProject(item: ItemRecord, anchor: Anchor): void {
  openPicker({
    kind: "relation",
    label: "Place/Project",
    anchor,
    to: ["place", "project"],
    onpick: (picked) => {
      if (!picked) return;
      const key = picked.startsWith("place:") ? "place" : "project";
      void setLinks(item, { [key]: picked }, "Linked", picked);
    },
  });
}

interface LinkRow {
  key: string;
  target: string;
  /** The links after unlinking this one. */
  without: Record<string, unknown>;
}

function linkRows(item: ItemRecord): LinkRow[] {
  const links = item.links ?? {};
  const people = links.people ?? [];
  const rows: LinkRow[] = people.map((person) => ({ key: `people:${person}`, target: person, without: { people: people.filter((each) => each !== person) } }));
  for (const key of ["place", "project", "about"] as const) {
    const target = links[key];
    if (target) rows.push({ key, target, without: { [key]: null } });
  }
  return rows;
}

export function ItemLinks({ item }: { item: ItemRecord }) {
  const rows = linkRows(item);
  if (rows.length === 0) return null;
  return (
    <section class="item-sheet-links" aria-label="Links">
      <h3>Links</h3>
      <ul>
        {rows.map((row) => {
          const name = nameOf(row.target);
          return (
            <li key={row.key}>
              <span>{name}</span>
              <button type="button" class="tool-button" aria-label={`Unlink ${name}`} title={`Unlink ${name}`} onClick={() => void setLinks(item, row.without, "Unlinked", row.target)}>
                ×
              </button>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
