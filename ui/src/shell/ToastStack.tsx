import { dismissToast, pauseToast, resumeToast, toasts, type ShownToast } from "../core/toasts";
import type { UndoHistory } from "../core/undoHistory";
import { undo } from "../core/actions";
import { keyLabels } from "./keys";

function ToastText({ toast }: { toast: ShownToast }) {
  if (!toast.name) return <span>{toast.text}</span>;
  const at = toast.text.indexOf(toast.name);
  return (
    <span>
      {toast.text.slice(0, at)}
      <strong>{toast.name}</strong>
      {toast.text.slice(at + toast.name.length)}
    </span>
  );
}

export function ToastStack({ history }: { history: UndoHistory }) {
  history.stackVersion.value;
  return (
    <div class="toast-stack">
      {toasts.value.map((toast) => (
        <div
          key={toast.id}
          class={`toast${toast.tone === "error" ? " toast-error" : ""}`}
          role={toast.tone === "error" ? "alert" : "status"}
          onMouseEnter={() => pauseToast(toast.id)}
          onMouseLeave={() => resumeToast(toast.id)}
          onFocusIn={() => pauseToast(toast.id)}
          onFocusOut={() => resumeToast(toast.id)}
        >
          <ToastText toast={toast} />
          {toast.undoTx && (
            <button
              type="button"
              disabled={!history.isTop(toast.undoTx)}
              aria-keyshortcuts="Control+Z"
              title={keyLabels("mod+z").join(" ")}
              onClick={() => {
                dismissToast(toast.id);
                void undo(toast.undoTx);
              }}
            >
              Undo
            </button>
          )}
          {toast.action && (
            <button
              type="button"
              onClick={() => {
                toast.action?.run();
                dismissToast(toast.id);
              }}
            >
              {toast.action.label}
            </button>
          )}
          <button type="button" class="toast-dismiss" aria-label="Dismiss" onClick={() => dismissToast(toast.id)}>
            ×
          </button>
        </div>
      ))}
    </div>
  );
}
