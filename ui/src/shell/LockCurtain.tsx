import type { ShellController } from "./shellController";

export function LockCurtain({ shell }: { shell: ShellController }) {
  const failure = shell.lockFailure.value;
  return (
    <div class="lock-curtain" role="alertdialog" aria-modal="true" aria-label="Locking">
      {failure ? (
        <>
          <p role="alert">{failure}</p>
          <button type="button" class="primary-button" onClick={() => shell.returnToDraft()}>
            Return to your draft
          </button>
        </>
      ) : (
        <p role="status">Saving and locking…</p>
      )}
    </div>
  );
}
