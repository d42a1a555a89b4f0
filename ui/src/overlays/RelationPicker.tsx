// The relation picker: without text, the records picked already and up to five recently opened
// ones of the allowed types (and "Remove <label>" for a single choice that may be cleared); with
// text, up to eight records the core finds by title (never by body text) and a "Create ‘<text>’
// as <type>" row for each allowed type a user creates by name. A multi-choice picker toggles the
// record it picks and stays open.
import { useState } from "preact/hooks";
import { dispatch } from "../core/actions";
import { appState } from "../core/appState";
import { ask, read } from "../core/coreQuery";
import { getPref } from "../shell/preferences";
import { ListPicker, type PickerRow } from "./ListPicker";
import type { RelationPickerRequest } from "./overlayTypes";

interface RecordTypeInfo {
  type: string;
  kind: string;
  label: string;
}

interface Found {
  id: string;
  type: string;
  title: string;
}

const RECENT_SHOWN = 5;
const FOUND_SHOWN = 8;
/** Page types that are never made from a picker: entries and wiki pages have their own places. */
const NOT_CREATED_HERE = new Set(["note", "topic"]);

/** A live record of one of the types, with its display title; null when gone, archived or of another type. */
function pickable(id: string, types: ReadonlySet<string>): Found | null {
  const record = ask<{ type: string; archived?: boolean } | null>("record", { id });
  if (!record || record.archived || !types.has(record.type)) return null;
  return { id, type: record.type, title: ask<string>("displayTitle", { id }) };
}

export function RelationPicker({ request, close }: { request: RelationPickerRequest; close: () => void }) {
  void appState.version.value;
  const [text, setText] = useState("");
  const [selected, setSelected] = useState<string[]>(request.selected ?? []);
  const [alert, setAlert] = useState("");
  const types = read<RecordTypeInfo[]>("recordTypes");
  const labelOf = (type: string) => types.find((info) => info.type === type)?.label ?? type;
  const allowed = new Set(request.to);

  const pick = (id: string | null) => {
    if (request.many && id !== null) {
      setSelected((now) => (now.includes(id) ? now.filter((each) => each !== id) : [...now, id]));
      setText("");
      request.onpick(id);
      return;
    }
    close();
    request.onpick(id);
  };
  const create = async (type: string, title: string) => {
    let message = "";
    const result = await dispatch("page.create", { type, title }, { quiet: true, onError: (error) => (message = error.message) });
    // A project or place brings its bound folder along: the pick is the record of the type asked for.
    const created = result?.changes.find((change) => change.kind === "rec" && change.before === null && change.id.startsWith(`${type}:`));
    if (created) pick(created.id);
    else setAlert(message || "Could not create it");
  };
  const rowOf = (found: Found): PickerRow => ({
    key: found.id,
    label: found.title,
    meta: labelOf(found.type),
    checked: selected.includes(found.id),
    run: () => pick(found.id),
  });

  const query = text.trim();
  const rows: PickerRow[] = [];
  if (query === "") {
    const picked = selected.map((id) => pickable(id, allowed)).filter((found): found is Found => found !== null);
    const recentIds = (getPref<unknown>("recent") ?? []) as unknown[];
    const recent = (Array.isArray(recentIds) ? recentIds : [])
      .filter((id): id is string => typeof id === "string" && !selected.includes(id))
      .map((id) => pickable(id, allowed))
      .filter((found): found is Found => found !== null)
      .slice(0, RECENT_SHOWN);
    rows.push(...picked.map(rowOf));
    if (recent.length > 0) rows.push({ key: "recent", label: "Recent", heading: true }, ...recent.map(rowOf));
    if (!request.many && request.allowClear && selected.length > 0) {
      rows.push({ key: "clear", label: `Remove ${request.label.toLowerCase()}`, run: () => pick(null) });
    }
  } else {
    const found = ask<Found[]>("search.records", { query, today: appState.today.peek(), types: request.to, limit: FOUND_SHOWN, bodies: false });
    rows.push(...found.map(rowOf));
    for (const info of types) {
      if (!allowed.has(info.type) || info.kind !== "page" || NOT_CREATED_HERE.has(info.type)) continue;
      rows.push({ key: `create:${info.type}`, label: `Create ‘${query}’ as ${info.label.toLowerCase()}`, run: () => void create(info.type, query) });
    }
  }
  return <ListPicker label={request.label} text={text} setText={setText} rows={rows} empty="Type to search." alert={alert} close={close} />;
}
