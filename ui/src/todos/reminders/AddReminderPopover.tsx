// The "Add reminder" popover of a record: an optional label, the add presets with "Tomorrow 09:00"
// chosen first, "Custom…" (the when picker; its time is added at once) and "Add reminder ↵".
// ↑/↓ move through the choices (wrapping), Enter adds, Escape or a press outside closes. A refusal
// stays in the popover; success closes it and gives focus back to the element that opened it.
import { useEffect, useRef, useState } from "preact/hooks";
import { dispatch } from "../../core/actions";
import { readClock } from "../../core/applicationClock";
import { ask } from "../../core/coreQuery";
import { openPicker } from "../../overlays/pickerHost";
import type { Anchor } from "../../overlays/overlayTypes";
import { pickWhen } from "./pickWhen";

export interface AddPreset {
  key: string;
  label: string;
  at: string;
  date: string;
}

const CUSTOM = "custom";
const PRESELECTED = "tomorrow";
const LABEL_MAX = 80;
const NO_ANCHOR_FOCUS = 'button[aria-label="More"]';

interface Opened {
  id: string;
  anchor?: Anchor;
  label?: string;
  error?: string;
}

/** Adds a reminder with a fresh key; the refusal's message, or null when it was added. */
export async function addReminder(id: string, when: { at: string } | { offset: number }, label = ""): Promise<string | null> {
  let refusal = "";
  const key = ask<string>("makeId", { prefix: "r" });
  const entry = label.trim() === "" ? when : { ...when, label };
  const added = await dispatch("reminder.add", { id, key, entry }, { onError: (error) => (refusal = error.message) });
  return added ? null : refusal || "Could not add the reminder";
}

/** Gives focus back after success: the opener, else the page's "More" button. */
function close(opened: Opened, closePanel: () => void): void {
  closePanel();
  if (!opened.anchor) document.querySelector<HTMLElement>(NO_ANCHOR_FOCUS)?.focus();
}

function Popover({ opened, closePanel }: { opened: Opened; closePanel: () => void }) {
  const [presets] = useState(() => ask<AddPreset[]>("reminders.addPresets", { now: readClock().iso }));
  const choices = [...presets.map((preset) => preset.key), CUSTOM];
  const [chosen, setChosen] = useState(choices.includes(PRESELECTED) ? PRESELECTED : choices[0]);
  const [label, setLabel] = useState(opened.label ?? "");
  const [error, setError] = useState(opened.error ?? "");
  const [busy, setBusy] = useState(false);
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), []);

  const add = async (key: string) => {
    if (busy) return;
    if (key === CUSTOM) {
      pickWhen("reminder", opened.anchor, async (at) => {
        const refusal = await addReminder(opened.id, { at }, label);
        if (refusal) openAddReminder(opened.id, opened.anchor, { label, error: refusal });
        else if (!opened.anchor) document.querySelector<HTMLElement>(NO_ANCHOR_FOCUS)?.focus();
      });
      return;
    }
    const preset = presets.find((each) => each.key === key);
    if (!preset) return;
    setBusy(true);
    const refusal = await addReminder(opened.id, { at: preset.at }, label);
    setBusy(false);
    if (refusal) setError(refusal);
    else close(opened, closePanel);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.defaultPrevented || event.isComposing) return;
    const at = choices.indexOf(chosen);
    if (event.key === "ArrowDown") setChosen(choices[(at + 1) % choices.length]);
    else if (event.key === "ArrowUp") setChosen(choices[(at - 1 + choices.length) % choices.length]);
    else if (event.key === "Enter") void add(chosen);
    else return;
    event.preventDefault();
    event.stopPropagation();
  };

  return (
    <div class="add-reminder" role="dialog" aria-label="Add reminder" onKeyDown={onKeyDown}>
      <input
        ref={field}
        class="add-reminder-label"
        aria-label="What about? (optional)"
        placeholder="What about? (optional)"
        maxLength={LABEL_MAX}
        value={label}
        onInput={(event) => setLabel(event.currentTarget.value)}
      />
      <div role="listbox" aria-label="When" class="picker-list">
        {[...presets.map((preset) => ({ key: preset.key, label: preset.label, meta: preset.date })), { key: CUSTOM, label: "Custom…", meta: "" }].map((choice) => (
          <div
            key={choice.key}
            role="option"
            aria-selected={choice.key === chosen ? "true" : "false"}
            class={`picker-row${choice.key === chosen ? " picker-row-active" : ""}`}
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => (choice.key === CUSTOM ? void add(CUSTOM) : setChosen(choice.key))}
          >
            <span class="picker-label">{choice.label}</span>
            {choice.meta && <span class="picker-meta">{choice.meta}</span>}
          </div>
        ))}
      </div>
      {error && (
        <p class="alert-line" role="alert">
          {error}
        </p>
      )}
      <button type="button" class="primary-button add-reminder-submit" disabled={busy} onClick={() => void add(chosen)}>
        Add reminder ↵
      </button>
    </div>
  );
}

/** Opens the popover for a record below `anchor` (centred near the top without one). */
export function openAddReminder(id: string, anchor?: Anchor, restore: { label?: string; error?: string } = {}): void {
  const opened: Opened = { id, anchor, ...restore };
  openPicker({ kind: "panel", label: "Add reminder", anchor, render: (closePanel) => <Popover opened={opened} closePanel={closePanel} /> });
}
