// Picking when: a reminder's day and time, or the day a reminder is snoozed until. Callers use
// `pickWhen` only, so the full when picker can take its place; for now it is a plain date (and
// time) field in a picker panel.
import { useEffect, useRef, useState } from "preact/hooks";
import { openPicker } from "../../overlays/pickerHost";
import type { Anchor } from "../../overlays/overlayTypes";

/** `reminder` answers a local date-time (YYYY-MM-DDTHH:MM), `snooze` a day (YYYY-MM-DD). */
export type WhenMode = "reminder" | "snooze";

const LABELS: Record<WhenMode, string> = { reminder: "Remind at", snooze: "Snooze until" };

function WhenField({ mode, close, onpick }: { mode: WhenMode; close: () => void; onpick: (value: string) => void }) {
  const [value, setValue] = useState("");
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), []);
  const pick = () => {
    if (value === "") {
      field.current?.focus();
      return;
    }
    close();
    onpick(value);
  };
  return (
    <form
      class="when-field"
      onSubmit={(event) => {
        event.preventDefault();
        pick();
      }}
    >
      <label>
        <span class="when-label">{LABELS[mode]}</span>
        <input
          ref={field}
          type={mode === "reminder" ? "datetime-local" : "date"}
          aria-label={LABELS[mode]}
          required
          value={value}
          onInput={(event) => setValue(event.currentTarget.value)}
        />
      </label>
      <button type="submit" class="primary-button">
        Set
      </button>
    </form>
  );
}

/** Opens the picker; `onpick` gets the chosen value, nothing happens when it is closed. */
export function pickWhen(mode: WhenMode, anchor: Anchor | undefined, onpick: (value: string) => void): void {
  openPicker({
    kind: "panel",
    label: LABELS[mode],
    anchor,
    render: (close) => <WhenField mode={mode} close={close} onpick={onpick} />,
  });
}
