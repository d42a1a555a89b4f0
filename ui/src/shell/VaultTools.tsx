import type { ShellController } from "./shellController";
import { theme } from "./theme";
import { Icon } from "./Icons";

function ThemeButton({ shell }: { shell: ShellController }) {
  const dark = theme.value === "dark";
  return (
    <button
      type="button"
      class="tool-button"
      aria-label="Switch colour theme"
      title={dark ? "Use light theme" : "Use dark theme"}
      aria-pressed={dark}
      onClick={() => shell.toggleTheme()}
    >
      <Icon name={dark ? "sun" : "moon"} />
    </button>
  );
}

export function VaultTools({ shell, openSettings }: { shell: ShellController; openSettings?: () => void }) {
  const unlocked = shell.unlocked.value;
  return (
    <div class="vault-tools" role="group" aria-label="Vault controls">
      <ThemeButton shell={shell} />
      {unlocked && openSettings && (
        <button type="button" class="tool-button" disabled={shell.busy.value} onClick={openSettings}>
          <Icon name="cog" />
          <span>Settings</span>
        </button>
      )}
      {unlocked && shell.isProtected.value && (
        <button type="button" class="tool-button" title="Lock · Ctrl/⌘ Shift L" onClick={() => void shell.lock()}>
          <Icon name="lock" />
          <span>Lock</span>
        </button>
      )}
    </div>
  );
}
