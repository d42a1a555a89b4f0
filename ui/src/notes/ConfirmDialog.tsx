// A small confirmation dialog: a title, a text, a confirming button and "Cancel".
import { useEffect, useRef } from "preact/hooks";

export interface Confirmation {
  title: string;
  text: string;
  confirm: string;
  run: () => void;
}

export function ConfirmDialog({ confirmation, close }: { confirmation: Confirmation; close: () => void }) {
  const confirmButton = useRef<HTMLButtonElement>(null);
  useEffect(() => confirmButton.current?.focus(), []);
  return (
    <div class="modal-backdrop" onKeyDown={(event) => event.key === "Escape" && close()}>
      <div class="modal" role="dialog" aria-modal="true" aria-labelledby="confirm-title">
        <h2 id="confirm-title">{confirmation.title}</h2>
        <p>{confirmation.text}</p>
        <div class="modal-buttons">
          <button type="button" onClick={close}>
            Cancel
          </button>
          <button
            type="button"
            class="primary-button"
            ref={confirmButton}
            onClick={() => {
              close();
              confirmation.run();
            }}
          >
            {confirmation.confirm}
          </button>
        </div>
      </div>
    </div>
  );
}
