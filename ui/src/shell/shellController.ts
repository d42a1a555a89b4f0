// The shell's relation to the vault: start-up, opening or creating the vault, locking, the
// automatic lock, password protection and the close flow. Screens read its signals.
import { signal } from "@preact/signals";
import { appState, refreshClock, storeChanged } from "../core/appState";
import { registerBackend } from "../core/backendRegistry";
import { createLocalBackend, type LocalBackend } from "../core/localBackend";
import { coreLiveStore } from "../core/snapshotRules";
import { clearToasts, showToast } from "../core/toasts";
import { UndoHistory } from "../core/undoHistory";
import { setWriteContext } from "../core/writeContext";
import type { CoreSession } from "../core/writeTypes";
import { startVaultWorker } from "../vault/vaultPort";
import { UNLOCK_FAILED, Vault, type OpenedVault } from "../vault/vault";
import { hostBridge } from "./desktop";
import { listenForDownloadNotices } from "./downloadNotices";
import { cancelPassphrase, requestPassphrase } from "./passphrasePrompt";
import { getPref, initPrefs, setPref } from "./preferences";
import { createPrefsWriter, type PrefsWriter } from "./prefsWriter";
import { PRODUCT } from "./product";
import { applyTheme, theme, themeOf } from "./theme";

const IDLE_LOCK_MS = 300000;
const CLOCK_REFRESH_MS = 15000;
const PROTECTION_PROMPT = "Turn on password protection";
const CLOSE_FAILED = "Could not save before closing. Your draft is still open.";

export interface ShellOptions {
  loadCore: () => Promise<CoreSession>;
  /** Reloads the page (a lock drops every decrypted value with the page). */
  reload: () => void;
}

export class ShellController {
  readonly loading = signal(true);
  readonly ready = signal(false);
  readonly unlocked = signal(false);
  readonly busy = signal(false);
  readonly vaultExists = signal(false);
  readonly error = signal("");
  readonly status = signal("");
  readonly locking = signal(false);
  readonly lockFailure = signal("");
  readonly closing = signal(false);
  readonly opening = signal(false);
  readonly isProtected = signal(true);
  readonly protectionBusy = signal(false);
  readonly protectionMessage = signal("");
  /** Bumped whenever the lock screen's passphrase fields must be emptied. */
  readonly fieldsCleared = signal(0);
  readonly history = new UndoHistory();

  private vault: Vault | null = null;
  private core: CoreSession | null = null;
  private local: LocalBackend | null = null;
  private prefsWriter: PrefsWriter | null = null;
  private lastActivity = Date.now();
  private readonly options: ShellOptions;
  /** The workspace's save-all; replaced while a workspace is mounted. */
  private saveDrafts: () => Promise<void> = async () => {};
  private go: (hash: string) => void = (hash) => {
    location.hash = hash;
  };

  constructor(options: ShellOptions) {
    this.options = options;
  }

  async start(): Promise<void> {
    window.addEventListener("kelda-theme", (event) => {
      const detail = (event as CustomEvent<unknown>).detail;
      if (detail === "light" || detail === "dark") applyTheme(detail);
    });
    applyTheme(theme.value);
    try {
      const [remote, core] = await Promise.all([startVaultWorker(PRODUCT.kind), this.options.loadCore()]);
      this.core = core;
      this.vault = new Vault({
        remote,
        kind: PRODUCT.kind,
        live: coreLiveStore(core, PRODUCT.kind),
        isHidden: () => document.visibilityState === "hidden",
      });
      this.vaultExists.value = await this.vault.read();
      this.ready.value = true;
      await this.openWithoutAsking();
    } catch {
      this.error.value = "Cannot read your local vault. Storage may be unavailable.";
    } finally {
      this.loading.value = false;
    }
    window.addEventListener("kelda-close-request", () => void this.closeWindow());
    listenForDownloadNotices();
    window.addEventListener("pointerdown", () => this.noteActivity(), true);
    window.addEventListener("keydown", () => this.noteActivity(), true);
    document.addEventListener("visibilitychange", () => void this.visibilityChanged());
    window.addEventListener("pagehide", () => this.vault?.forget());
    window.addEventListener("resize", () => {
      appState.width.value = window.innerWidth;
    });
    setInterval(() => this.idleCheck(), 1000);
    setInterval(refreshClock, CLOCK_REFRESH_MS);
  }

  /** Creates the vault, or opens it through device access, when no passphrase is needed. */
  private async openWithoutAsking(): Promise<void> {
    const vault = this.vault;
    if (!vault || this.unlocked.value || this.busy.value) return;
    if (!this.vaultExists.value || (await vault.hasDeviceAccess())) await this.openVault(true, "", "");
  }

  private noteActivity(): void {
    this.lastActivity = Date.now();
  }

  /** Runs `openOrCreate` and, on success, hands the vault to a new backend. */
  async openVault(automatic: boolean, passphrase: string, repeat: string): Promise<void> {
    const vault = this.vault;
    if (!vault) return;
    this.busy.value = true;
    this.error.value = "";
    try {
      const opened = await vault.openOrCreate(automatic, passphrase, repeat);
      if (opened) this.unlockWith(opened);
    } catch (error) {
      this.error.value = error instanceof Error && error.message ? error.message : "Could not create vault";
    } finally {
      this.vaultExists.value = vault.exists;
      this.busy.value = false;
      this.fieldsCleared.value += 1;
    }
  }

  /** Hands the opened vault to a backend; data the core refuses leaves the window locked. */
  private unlockWith(opened: OpenedVault): void {
    try {
      this.unlock(opened);
    } catch {
      this.vault?.forget();
      throw new Error(UNLOCK_FAILED);
    }
  }

  private unlock(opened: OpenedVault): void {
    const vault = this.vault as Vault;
    const core = this.core as CoreSession;
    this.isProtected.value = opened.protected;
    const local = createLocalBackend({
      core,
      kind: PRODUCT.kind,
      save: async (bytes) => {
        await vault.save(bytes);
        if (this.error.value === CLOSE_FAILED) this.error.value = "";
      },
      loaded: (prefs, fromOtherWindow) => {
        if (!fromOtherWindow) return;
        this.adoptPrefs(prefs);
        if (prefs.theme === "light" || prefs.theme === "dark") {
          window.dispatchEvent(new CustomEvent("kelda-theme", { detail: prefs.theme }));
        }
      },
      changed: storeChanged,
      access: vault.access(),
    });
    this.local = local;
    this.prefsWriter = createPrefsWriter(local.savePrefs, (message) => showToast(message, { tone: "error" }));
    const prefs = local.prefs();
    applyTheme(themeOf(prefs.theme));
    this.adoptPrefs(prefs);
    registerBackend(local.backend);
    local.backend.onRemote(storeChanged);
    setWriteContext({
      core,
      history: this.history,
      go: (hash) => this.go(hash),
      currentPath: () => {
        const hash = location.hash;
        const mark = hash.indexOf("?");
        return (mark < 0 ? hash : hash.slice(0, mark)).replace(/^#/, "");
      },
      deviceName: () => String(getPref("deviceName") ?? "mac"),
    });
    appState.status.value = local.backend.status.value;
    appState.backendKind.value = "local";
    local.backend.init();
    refreshClock();
    appState.ready.value = true;
    this.unlocked.value = true;
    this.lastActivity = Date.now();
    // Persistent storage is a wish, not a requirement; some web views lack the interface.
    void navigator.storage?.persist?.().catch(() => false);
  }

  /** Takes the vault's preferences as this window's; every later change is written back. */
  private adoptPrefs(prefs: Record<string, unknown>): void {
    initPrefs({ theme: "light", ...prefs }, (next, previous) => this.prefsWriter?.write({ ...next }, { ...previous }));
  }

  /** The workspace hands over its save-all and its navigation while it is mounted. */
  attachWorkspace(saveDrafts: () => Promise<void>, go: (hash: string) => void): () => void {
    this.saveDrafts = saveDrafts;
    this.go = go;
    return () => {
      this.saveDrafts = async () => {};
    };
  }

  /** Saves everything this window holds: the workspace's drafts, preferences, queued writes. */
  async saveAll(): Promise<void> {
    await this.saveDrafts();
    await this.prefsWriter?.flush();
    await this.local?.idle();
  }

  toggleTheme(): void {
    const next = theme.value === "dark" ? "light" : "dark";
    applyTheme(next);
    if (this.unlocked.value) setPref("theme", next);
  }

  async lock(forced = false): Promise<void> {
    if (this.locking.value && !forced) return;
    this.vault?.cancelAttempts();
    if (!this.unlocked.value) {
      this.vault?.forget();
      this.fieldsCleared.value += 1;
      return;
    }
    this.locking.value = true;
    this.lockFailure.value = "";
    this.error.value = "";
    cancelPassphrase();
    if (!forced) {
      try {
        await this.saveAll();
      } catch (error) {
        this.lockFailure.value = error instanceof Error && error.message ? error.message : "Save failed. Your draft is still in memory.";
        return;
      }
    }
    this.vault?.forget();
    this.local?.close();
    registerBackend(null);
    clearToasts();
    this.fieldsCleared.value += 1;
    this.options.reload();
  }

  /** "Return to your draft" after a failed lock: the vault stays open. */
  returnToDraft(): void {
    this.locking.value = false;
    this.lockFailure.value = "";
  }

  /** The Lock tool: locks a protected vault, else sets up protection first. */
  async lockButton(): Promise<void> {
    if (this.isProtected.value) {
      await this.lock();
      return;
    }
    const passphrase = await requestPassphrase(PROTECTION_PROMPT);
    if (passphrase === null) return;
    try {
      await this.turnProtectionOn(passphrase);
    } catch (error) {
      this.error.value =
        error instanceof Error && error.message ? error.message : "Could not turn on password protection. Your space is still open.";
    }
  }

  /** Protects the vault with a new passphrase; ends by locking every window. */
  private async turnProtectionOn(passphrase: string): Promise<void> {
    const vault = this.vault as Vault;
    this.busy.value = true;
    try {
      await vault.turnProtectionOn(passphrase, () => this.saveAll());
    } finally {
      this.busy.value = false;
    }
    this.isProtected.value = true;
    await this.lock(true);
  }

  /** The settings switch. */
  async setProtection(on: boolean): Promise<void> {
    const vault = this.vault;
    if (!vault || this.protectionBusy.value) return;
    this.protectionMessage.value = "";
    const passphrase = on ? await requestPassphrase(PROTECTION_PROMPT) : null;
    if (on && passphrase === null) return;
    this.protectionBusy.value = true;
    try {
      if (passphrase !== null) await this.turnProtectionOn(passphrase);
      else await vault.turnProtectionOff(() => this.saveAll());
    } catch (error) {
      this.protectionMessage.value =
        error instanceof Error && error.message ? error.message : "Could not change password protection. Reopen the app and try again.";
    } finally {
      this.isProtected.value = vault.protected;
      this.protectionBusy.value = false;
    }
  }

  private idleCheck(): void {
    if (this.isProtected.value && this.unlocked.value && Date.now() - this.lastActivity >= IDLE_LOCK_MS) void this.lock();
  }

  private async visibilityChanged(): Promise<void> {
    // An open that finished while the page was hidden was discarded; without a passphrase to
    // ask for, the vault is opened again once the page shows.
    if (document.visibilityState === "visible" && this.ready.value && !this.locking.value) {
      await this.openWithoutAsking().catch(() => undefined);
      return;
    }
    if (document.visibilityState !== "hidden" || !this.unlocked.value) return;
    if (this.isProtected.value) {
      await this.lock();
      return;
    }
    try {
      await this.saveAll();
    } catch (error) {
      this.error.value = error instanceof Error && error.message ? error.message : "Could not save your draft";
    }
  }

  /** Ctrl/⌘ Shift L while unlocked and protected; returns whether the key was used. */
  lockShortcut(): boolean {
    if (!this.unlocked.value || !this.isProtected.value) return false;
    void this.lock();
    return true;
  }

  async closeWindow(): Promise<void> {
    if (this.closing.value) return;
    this.closing.value = true;
    try {
      await this.saveAll();
      const bridge = hostBridge();
      if (bridge) await bridge.invoke("kelda_window", { action: "close" });
      else this.closing.value = false;
    } catch {
      this.closing.value = false;
      this.error.value = CLOSE_FAILED;
    }
  }
}
