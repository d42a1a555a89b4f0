import { useEffect, useRef, useState } from "preact/hooks";
import { coverKeys } from "./keys";
import { PassphraseField } from "./PassphraseField";
import { finishPassphrase, promptRequest } from "./passphrasePrompt";
import { MIN_PASSPHRASE } from "../vault/vaultCrypto";

const FOCUSABLE = "input, button:not([disabled])";

export function PassphrasePrompt() {
  const request = promptRequest.value;
  if (!request) return null;
  return <PromptDialog title={request.title} />;
}

function PromptDialog({ title }: { title: string }) {
  const [passphrase, setPassphrase] = useState("");
  const [repeat, setRepeat] = useState("");
  const dialog = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const returnTo = document.activeElement as HTMLElement | null;
    const release = coverKeys();
    dialog.current?.querySelector<HTMLElement>(FOCUSABLE)?.focus();
    return () => {
      release();
      returnTo?.focus?.();
    };
  }, []);

  const finish = (value: string | null) => {
    setPassphrase("");
    setRepeat("");
    finishPassphrase(value);
  };
  const mismatch = repeat !== "" && repeat !== passphrase;
  const acceptable = passphrase.length >= MIN_PASSPHRASE && passphrase === repeat;

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Escape") {
      event.preventDefault();
      finish(null);
      return;
    }
    if (event.key !== "Tab" || !dialog.current) return;
    const controls = [...dialog.current.querySelectorAll<HTMLElement>(FOCUSABLE)];
    const index = controls.indexOf(document.activeElement as HTMLElement);
    const next = event.shiftKey ? (index <= 0 ? controls.length - 1 : index - 1) : (index + 1) % controls.length;
    event.preventDefault();
    controls[next]?.focus();
  };

  return (
    <div class="modal-backdrop" onPointerDown={(event) => event.target === event.currentTarget && finish(null)}>
      <div
        ref={dialog}
        class="modal"
        role="dialog"
        aria-modal="true"
        aria-labelledby="passphrase-prompt-title"
        data-password-prompt=""
        onKeyDown={onKeyDown}
      >
        <h2 id="passphrase-prompt-title">{title}</h2>
        <p>Use at least 14 characters. Keep this passphrase safe; there is no password reset.</p>
        <form
          onSubmit={(event) => {
            event.preventDefault();
            if (acceptable) finish(passphrase);
          }}
        >
          <PassphraseField label="New passphrase" kind="new" value={passphrase} onChange={setPassphrase} />
          <PassphraseField label="Repeat passphrase" kind="new" value={repeat} onChange={setRepeat} />
          {mismatch && <p role="status">Passphrases do not match.</p>}
          <div class="modal-buttons">
            <button type="submit" class="primary-button" disabled={!acceptable}>
              Continue
            </button>
            <button type="button" onClick={() => finish(null)}>
              Cancel
            </button>
          </div>
        </form>
      </div>
    </div>
  );
}
