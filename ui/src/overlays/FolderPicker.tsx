// The folder picker: where the records `ids` may move, as the core's notes tree decides. Without
// text it lists their current folder (checked) and the folders they may move to, indented by
// depth; with text, the folders whose path contains it. "New folder" creates a folder in the
// highlighted folder, or the records' current one, and picks it.
import { useEffect, useRef, useState } from "preact/hooks";
import { dispatch } from "../core/actions";
import { appState } from "../core/appState";
import { read } from "../core/coreQuery";
import { foldText } from "./foldText";
import type { FolderPickerRequest } from "./overlayTypes";

interface FolderTarget {
  id: string;
  title: string;
  path: string;
  depth: number;
}

interface MoveTargets {
  heading: string;
  tree?: "notes" | "wiki";
  current?: FolderTarget;
  targets: FolderTarget[];
}

const TREE_NAMES = { notes: "Notes", wiki: "Wiki" };

export function FolderPicker({ request, close }: { request: FolderPickerRequest; close: () => void }) {
  void appState.version.value;
  const answer = read<MoveTargets>("folders.moveTargets", { ids: request.ids });
  const [text, setText] = useState("");
  const [picked, setPicked] = useState<string | null>(null);
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), []);

  const folded = foldText(text);
  const name = text.trim();
  const rows = folded === "" ? answer.targets : answer.targets.filter((target) => foldText(target.path).includes(folded));
  const highlighted = rows.find((row) => row.id === picked) ?? (folded === "" ? undefined : rows[0]);
  const parent = highlighted ?? answer.current;
  const listId = `folder-picker-${request.ids.join("-")}`;
  const rowId = (target: FolderTarget) => `${listId}-${target.id}`;

  const pick = (id: string) => {
    close();
    request.onpick(id);
  };
  const create = async () => {
    if (!answer.tree || !parent) return;
    const result = await dispatch("folder.create", { tree: answer.tree, title: name || "New folder", parent: parent.id }, { quiet: true });
    const created = result?.changes.find((change) => change.kind === "rec" && change.before === null);
    if (created) pick(created.id);
  };
  const step = (by: number) => {
    if (rows.length === 0) return;
    const at = highlighted ? rows.indexOf(highlighted) : by > 0 ? -1 : 0;
    setPicked(rows[(at + by + rows.length) % rows.length].id);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.defaultPrevented || event.isComposing) return;
    if (event.key === "ArrowDown") step(1);
    else if (event.key === "ArrowUp") step(-1);
    else if (event.key === "Enter" && event.target === field.current) {
      if (highlighted) pick(highlighted.id);
    } else if (event.key === "Escape") close();
    else return;
    event.preventDefault();
    event.stopPropagation();
  };

  return (
    <div class="folder-picker" onKeyDown={onKeyDown}>
      <p class="picker-title">{request.label}</p>
      <input
        ref={field}
        type="search"
        class="picker-search"
        placeholder="Search folders…"
        aria-label="Search folders"
        aria-controls={listId}
        aria-activedescendant={highlighted ? rowId(highlighted) : undefined}
        value={text}
        onInput={(event) => {
          setText(event.currentTarget.value);
          setPicked(null);
        }}
      />
      <div id={listId} role="listbox" aria-label={request.label} class="picker-list">
        {answer.tree && (
          <div role="presentation" class="picker-heading">
            {TREE_NAMES[answer.tree]}
          </div>
        )}
        {folded === "" && answer.current && (
          <div role="option" aria-selected="true" aria-disabled="true" class="picker-row picker-row-current" style={{ "--depth": String(answer.current.depth) }}>
            <span>{answer.current.title}</span>
            <span aria-hidden="true">✓</span>
          </div>
        )}
        {rows.map((target) => (
          <div
            key={target.id}
            id={rowId(target)}
            role="option"
            aria-selected="false"
            class={`picker-row${target === highlighted ? " picker-row-active" : ""}`}
            style={folded === "" ? { "--depth": String(target.depth) } : undefined}
            onMouseMove={() => target !== highlighted && setPicked(target.id)}
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => pick(target.id)}
          >
            {folded === "" ? target.title : target.path}
          </div>
        ))}
      </div>
      {rows.length === 0 && <p class="picker-empty">No other folder fits.</p>}
      {answer.tree && parent && (
        <button type="button" class="picker-create" onClick={() => void create()}>
          {name ? `New folder "${name}"` : "New folder"} in {parent.title}
        </button>
      )}
    </div>
  );
}
