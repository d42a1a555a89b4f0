import { useEffect, useState } from "preact/hooks";
import type { ShellController } from "./shellController";
import { PRODUCT } from "./product";
import { PassphraseField } from "./PassphraseField";

export function LockScreen({ shell, onRestore }: { shell: ShellController; onRestore?: () => void }) {
  const [passphrase, setPassphrase] = useState("");
  const [repeat, setRepeat] = useState("");
  const cleared = shell.fieldsCleared.value;
  useEffect(() => {
    setPassphrase("");
    setRepeat("");
  }, [cleared]);
  const exists = shell.vaultExists.value;
  const busy = shell.busy.value;
  const label = busy ? "Opening your space…" : exists ? "Unlock your space" : "Create your private space";
  return (
    <section class="lock-screen" aria-labelledby="lock-heading">
      <p class="eyebrow">YOUR OWN LITTLE SPACE</p>
      <h1 id="lock-heading">{PRODUCT.promise}</h1>
      <p class="lock-description">{PRODUCT.description}</p>
      <form
        class="lock-form"
        onSubmit={(event) => {
          event.preventDefault();
          void shell.openVault(false, passphrase, repeat);
        }}
      >
        <PassphraseField
          label="Passphrase"
          name="passphrase"
          kind={exists ? "current" : "new"}
          value={passphrase}
          onChange={setPassphrase}
        />
        {!exists && (
          <>
            <PassphraseField label="Repeat passphrase" name="repeat" kind="new" value={repeat} onChange={setRepeat} />
            <p class="hint">Use at least 14 characters. Keep your passphrase safe: there is no account or password reset.</p>
          </>
        )}
        <button type="submit" class="primary-button" disabled={!shell.ready.value || busy}>
          {label}
        </button>
      </form>
      <p class="lock-footnote">Encrypted on this device · Works offline · No account</p>
      <button type="button" class="link-button" disabled={!onRestore} onClick={onRestore}>
        Restore an encrypted backup
      </button>
    </section>
  );
}
