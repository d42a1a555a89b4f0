// The root of the web content: the opening screen while the vault is read, the lock screen while
// it is locked, and the workspace once it is open, with the notices, curtain and prompt above.
import { useEffect } from "preact/hooks";
import { OverlayHosts } from "../overlays/OverlayHosts";
import { PassphrasePrompt } from "./PassphrasePrompt";
import { LockCurtain } from "./LockCurtain";
import { LockScreen } from "./LockScreen";
import type { ShellController } from "./shellController";
import { ToastStack } from "./ToastStack";
import { VaultTools } from "./VaultTools";
import { Workspace } from "./Workspace";
import { PRODUCT } from "./product";
import { comboOf } from "./keys";

export function App({ shell }: { shell: ShellController }) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (comboOf(event) === "mod+shift+l" && shell.lockShortcut()) {
        event.preventDefault();
        event.stopPropagation();
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  const loading = shell.loading.value || shell.opening.value;
  const unlocked = shell.unlocked.value;
  const locking = shell.locking.value;
  const inert = locking || shell.closing.value || shell.busy.value;
  return (
    <div class="app-main">
      {shell.error.value && (
        <p class="notice notice-error" role="alert">
          {shell.error.value}
        </p>
      )}
      {shell.status.value && (
        <p class="notice" role="status">
          {shell.status.value}
        </p>
      )}
      {loading ? (
        <div class="opening-screen" role="status" aria-label="Opening entry window">
          Opening entry window…
        </div>
      ) : unlocked ? (
        <div class="feature-area" hidden={locking}>
          <Workspace shell={shell} inert={inert} />
          <OverlayHosts />
        </div>
      ) : (
        <>
          <header class="top-bar">
            <span class="word-mark">
              Wenlo <strong>{PRODUCT.label}</strong>
            </span>
            <VaultTools shell={shell} />
          </header>
          <LockScreen shell={shell} />
        </>
      )}
      <ToastStack history={shell.history} />
      {locking && <LockCurtain shell={shell} />}
      <PassphrasePrompt />
    </div>
  );
}
