import { useEffect, useRef } from "preact/hooks";
import type { ShellController } from "./shellController";
import { PRODUCT } from "./product";
import { theme } from "./theme";

export function SettingsPage({ shell, onClose }: { shell: ShellController; onClose: () => void }) {
  const heading = useRef<HTMLHeadingElement>(null);
  useEffect(() => heading.current?.focus(), []);
  const busy = shell.busy.value;
  const protectedNow = shell.isProtected.value;
  const changing = shell.protectionBusy.value;
  const chooseTheme = (value: "light" | "dark") => {
    if (theme.value !== value) shell.toggleTheme();
  };
  return (
    <section class="settings-page" aria-label="Settings">
      <button type="button" class="link-button" onClick={onClose}>
        Back to {PRODUCT.label}
      </button>
      <h1 ref={heading} tabIndex={-1}>
        Settings
      </h1>
      <p>Preferences and backups for this vault.</p>

      <section class="settings-section" aria-labelledby="settings-appearance">
        <h2 id="settings-appearance">Appearance</h2>
        <fieldset disabled={busy}>
          <legend>Colour theme</legend>
          {(["light", "dark"] as const).map((value) => (
            <label key={value}>
              <input type="radio" name="theme" checked={theme.value === value} onChange={() => chooseTheme(value)} />
              {value === "light" ? "Light" : "Dark"}
            </label>
          ))}
        </fieldset>
        <p class="hint">Choose the appearance of your workspace.</p>
      </section>

      <section class="settings-section" aria-labelledby="settings-privacy">
        <h2 id="settings-privacy">Privacy</h2>
        <label class="switch">
          <input
            type="checkbox"
            role="switch"
            checked={protectedNow}
            disabled={busy || changing}
            onChange={(event) => {
              const wanted = event.currentTarget.checked;
              event.currentTarget.checked = protectedNow;
              void shell.setProtection(wanted);
            }}
          />
          <span>Password protection</span>
        </label>
        <p class="hint">
          {protectedNow
            ? "Your passphrase is required when opening the app."
            : "Opens automatically on this device. Anyone using this device profile can open your space."}
        </p>
        <p class="hint">Backups stay encrypted. With protection off, you choose a passphrase when exporting.</p>
        {changing && <p role="status">Saving…</p>}
        {shell.protectionMessage.value && <p role="alert">{shell.protectionMessage.value}</p>}
      </section>

      <section class="settings-section" aria-labelledby="settings-backup">
        <h2 id="settings-backup">Backup &amp; restore</h2>
        <h3>Export backup</h3>
        <p class="hint">Download your complete vault as an encrypted .kelda file, including records, attachments, bookmarks and preferences.</p>
        <button type="button" disabled>
          Export backup
        </button>
        <h3>Restore backup</h3>
        <p class="hint">
          Restore an encrypted .kelda backup. You’ll confirm before replacing this vault, and a backup of the current vault downloads first.
        </p>
        <button type="button" disabled>
          Restore backup
        </button>
        <p class="hint">You’ll need the backup’s passphrase to open it.</p>
      </section>
    </section>
  );
}
