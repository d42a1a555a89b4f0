// The confirm dialog: a modal question with an optional input and an optional alternative. Focus
// stays inside it (menus and pickers opened above it excepted); Escape, the backdrop and "Cancel"
// answer not ok; Ctrl/⌘ Enter, or Enter in the input, confirm unless a required input is empty.
import { useEffect, useRef, useState } from "preact/hooks";
import { comboOf } from "../shell/keys";
import { answerConfirm, askedConfirm, type AskedConfirm } from "./confirmHost";
import { inFloatingPanel } from "./FloatingPanel";
import { useOverlay } from "./overlayStack";
import { OVERLAY_RANK } from "./overlayTypes";

export function ConfirmHost() {
  const asked = askedConfirm.value;
  return asked ? <ConfirmDialog key={asked.serial} asked={asked} /> : null;
}

const FOCUSABLE = "input, button:not(:disabled)";

function ConfirmDialog({ asked }: { asked: AskedConfirm }) {
  const { request } = asked;
  const [value, setValue] = useState(request.input?.value ?? "");
  const dialog = useRef<HTMLDivElement>(null);
  const field = useRef<HTMLInputElement>(null);
  const confirmButton = useRef<HTMLButtonElement>(null);
  const blocked = request.input?.required === true && value.trim() === "";
  const titleId = `confirm-title-${asked.serial}`;
  const cancel = () => answerConfirm({ ok: false });
  const confirm = () => {
    if (!blocked) answerConfirm(request.input ? { ok: true, value } : { ok: true });
  };
  useOverlay(true, OVERLAY_RANK.dialog, cancel);

  useEffect(() => {
    const focusFirst = () => (field.current ?? confirmButton.current)?.focus();
    focusFirst();
    const pullBack = (event: FocusEvent) => {
      const target = event.target;
      if (askedConfirm.peek() !== asked || !(target instanceof Element)) return;
      if (!dialog.current?.contains(target) && !inFloatingPanel(target)) focusFirst();
    };
    document.addEventListener("focusin", pullBack);
    return () => document.removeEventListener("focusin", pullBack);
  }, []);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.defaultPrevented || event.isComposing) return;
    const combo = comboOf(event);
    if (combo === "escape") cancel();
    else if (combo === "mod+enter" || (combo === "enter" && event.target instanceof HTMLInputElement)) confirm();
    else if (combo === "tab" || combo === "shift+tab") cycleFocus(combo === "tab" ? 1 : -1);
    else return;
    event.preventDefault();
    event.stopPropagation();
  };

  const cycleFocus = (by: number) => {
    const stops = [...(dialog.current?.querySelectorAll<HTMLElement>(FOCUSABLE) ?? [])];
    if (stops.length === 0) return;
    const at = stops.indexOf(document.activeElement as HTMLElement);
    stops[(at + by + stops.length) % stops.length].focus();
  };

  return (
    <div class="modal-backdrop" onClick={(event) => event.target === event.currentTarget && cancel()}>
      <div ref={dialog} class="modal confirm-dialog" role="dialog" aria-modal="true" aria-labelledby={titleId} onKeyDown={onKeyDown}>
        <h2 id={titleId}>{request.title}</h2>
        {request.text && <p>{request.text}</p>}
        {request.text2 && <p class="hint">{request.text2}</p>}
        {request.input && (
          <label class="confirm-field">
            <span>{request.input.label}</span>
            <input
              ref={field}
              value={value}
              placeholder={request.input.placeholder}
              required={request.input.required}
              onInput={(event) => setValue(event.currentTarget.value)}
            />
          </label>
        )}
        <div class="modal-buttons">
          {request.alt && (
            <button type="button" class="confirm-alt" onClick={() => answerConfirm({ ok: false, alt: request.alt?.value, ...(request.input ? { value } : {}) })}>
              {request.alt.label}
            </button>
          )}
          <button type="button" onClick={cancel}>
            Cancel
          </button>
          <button
            type="button"
            class={request.danger ? "danger-button confirm-danger" : "primary-button"}
            disabled={blocked}
            ref={confirmButton}
            onClick={confirm}
          >
            {request.confirm}
          </button>
        </div>
      </div>
    </div>
  );
}
