// A picker that is a search field over a list of choices: the relation and select pickers. The
// first row is highlighted; ↓ and ↑ move (wrapping), Enter chooses, Escape closes.
import { useEffect, useRef, useState } from "preact/hooks";

export interface PickerRow {
  key: string;
  label: string;
  /** Right-aligned text: a type label, "selected". */
  meta?: string;
  /** A heading row that cannot be chosen. */
  heading?: boolean;
  checked?: boolean;
  run?: () => void;
}

interface ListPickerProps {
  label: string;
  text: string;
  setText: (text: string) => void;
  rows: PickerRow[];
  /** Shown when no row can be chosen. */
  empty: string;
  /** A refusal to show under the list. */
  alert?: string;
  close: () => void;
}

let lists = 0;

export function ListPicker({ label, text, setText, rows, empty, alert, close }: ListPickerProps) {
  const [listId] = useState(() => `list-picker-${(lists += 1)}`);
  const [active, setActive] = useState<string | null>(null);
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), []);

  const choosable = rows.filter((row) => !row.heading && row.run);
  const highlighted = choosable.find((row) => row.key === active) ?? choosable[0];
  const rowId = (row: PickerRow) => `${listId}-${row.key.replace(/[^\w-]/g, "_")}`;
  const step = (by: number) => {
    if (choosable.length === 0) return;
    const at = highlighted ? choosable.indexOf(highlighted) : -1;
    setActive(choosable[(at + by + choosable.length) % choosable.length].key);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.defaultPrevented || event.isComposing) return;
    if (event.key === "ArrowDown") step(1);
    else if (event.key === "ArrowUp") step(-1);
    else if (event.key === "Enter") highlighted?.run?.();
    else if (event.key === "Escape") close();
    else return;
    event.preventDefault();
    event.stopPropagation();
  };

  return (
    <div class="list-picker" onKeyDown={onKeyDown}>
      <input
        ref={field}
        type="search"
        class="picker-search"
        aria-label={label}
        placeholder={label}
        aria-controls={listId}
        aria-activedescendant={highlighted ? rowId(highlighted) : undefined}
        value={text}
        onInput={(event) => {
          setText(event.currentTarget.value);
          setActive(null);
        }}
      />
      <div id={listId} role="listbox" aria-label={label} class="picker-list">
        {rows.map((row) =>
          row.heading ? (
            <div key={row.key} role="presentation" class="picker-heading">
              {row.label}
            </div>
          ) : (
            <div
              key={row.key}
              id={rowId(row)}
              role="option"
              aria-selected={row === highlighted ? "true" : "false"}
              aria-checked={row.checked}
              class={`picker-row${row === highlighted ? " picker-row-active" : ""}`}
              onMouseMove={() => row !== highlighted && setActive(row.key)}
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => row.run?.()}
            >
              <span class="picker-label">{row.label}</span>
              {row.checked && <span aria-hidden="true">✓</span>}
              {row.meta && <span class="picker-meta">{row.meta}</span>}
            </div>
          ),
        )}
      </div>
      {choosable.length === 0 && <p class="picker-empty">{empty}</p>}
      {alert && (
        <p class="alert-line" role="alert">
          {alert}
        </p>
      )}
    </div>
  );
}
