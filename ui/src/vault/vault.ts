// The open vault of one window, as the shell and the write path use it: opening or creating it,
// saving, reloading what another window saved, and the protection changes. The stored side (the
// database, sealing and opening) runs in the vault worker behind `VaultRemote`; the decrypted data
// goes straight into the core as bytes, never through a JavaScript string or parse.
import type { VaultRemote } from "./vaultPort";
import { UNLOCK_FAILED } from "./vaultStore";

export { UNLOCK_FAILED };

/** What the vault needs from the window coordination of a cohort; a window alone has none. */
export interface VaultCohort {
  /** True while this window belongs to a window session. */
  readonly active: boolean;
  announceSave(): void;
  /** Waits for note windows being opened and has the peers save their drafts. */
  flushPeers(): Promise<void>;
  lockPeers(): void;
  abortPeers(message: string): void;
}

/** The cross-window write lock and reload that the write path runs its tasks under. */
export interface VaultAccess {
  readonly enabled: boolean;
  run<T>(task: () => Promise<T>): Promise<T>;
  /** Makes what another window saved the core's live store; false when nobody saved. */
  load(): Promise<boolean>;
  changed(): void;
}

/** What the vault needs of the core's live store. */
export interface LiveStore {
  /**
   * Makes decrypted stored data (its JSON as UTF-8 bytes; null: the baseline) the live store. Data
   * of the legacy format is opened only when `legacyChecked`; otherwise the answer says it is
   * legacy and nothing changes. Throws the core's refusal.
   */
  openStored(bytes: Uint8Array | null, legacyChecked: boolean): { legacy: boolean; opened: boolean };
  /** The JSON of the baseline snapshot as UTF-8 bytes. */
  baselineBytes(): Uint8Array<ArrayBuffer>;
}

export interface OpenedVault {
  protected: boolean;
}

export interface VaultOptions {
  remote: VaultRemote;
  kind: string;
  live: LiveStore;
  cohort?: VaultCohort;
  /** Whether the page is hidden; a result that arrives while hidden is discarded. */
  isHidden?: () => boolean;
}

export class Vault {
  /** Whether a vault is stored, as this window last saw. */
  exists = false;
  protected = true;
  private isUnlocked = false;
  private attempt = 0;
  private readonly options: VaultOptions;

  constructor(options: VaultOptions) {
    this.options = options;
  }

  get kind(): string {
    return this.options.kind;
  }

  get unlocked(): boolean {
    return this.isUnlocked;
  }

  /** Reads whether a vault is stored. */
  async read(): Promise<boolean> {
    this.exists = await this.options.remote.read();
    return this.exists;
  }

  hasDeviceAccess(): Promise<boolean> {
    return this.options.remote.hasDeviceAccess();
  }

  /** Starts a new attempt number, so that a running open is discarded. */
  cancelAttempts(): void {
    this.attempt += 1;
  }

  /** Discards any running open and forgets the key. */
  forget(): void {
    this.cancelAttempts();
    this.isUnlocked = false;
    void this.options.remote.forget().catch(() => undefined);
  }

  /**
   * Opens the stored vault into the core's live store, or creates one when there is none. Returns
   * null when the attempt was overtaken (a newer attempt or a lock) or the page was hidden meanwhile.
   */
  async openOrCreate(automatic: boolean, passphrase: string, repeat: string): Promise<OpenedVault | null> {
    const { remote, live } = this.options;
    this.attempt += 1;
    const attempt = this.attempt;
    const isCurrent = () => attempt === this.attempt && !(this.options.isHidden?.() ?? false);
    try {
      const opened = await remote.open(automatic, passphrase);
      this.exists = opened !== null;
      let legacy = false;
      let isProtected: boolean;
      if (opened !== null) {
        if (!isCurrent()) return this.discarded();
        legacy = await this.makeLive(opened.bytes as Uint8Array<ArrayBuffer>);
        isProtected = opened.protected;
      } else {
        if (!automatic && passphrase !== repeat) throw new Error("Passphrases do not match");
        isProtected = (await remote.create(automatic, passphrase, live.baselineBytes())).protected;
        this.exists = true;
        if (!isCurrent()) return this.discarded();
        live.openStored(null, false);
      }
      await remote.install(legacy);
      this.isUnlocked = true;
      this.protected = isProtected;
      return { protected: isProtected };
    } catch (error) {
      this.forget();
      if (error instanceof Error && error.message === UNLOCK_FAILED) this.exists = true;
      if (this.exists) throw new Error(UNLOCK_FAILED);
      throw new Error(error instanceof Error && error.message ? error.message : "Could not create vault");
    }
  }

  private discarded(): null {
    void this.options.remote.forget().catch(() => undefined);
    return null;
  }

  /**
   * Makes decrypted data the live store; legacy data passes its own checks first. Returns whether
   * it was legacy.
   */
  private async makeLive(bytes: Uint8Array<ArrayBuffer>): Promise<boolean> {
    const { live, remote } = this.options;
    const first = live.openStored(bytes, false);
    if (first.opened) return first.legacy;
    // The checks get a copy: the bytes are handed over, and opened afterwards.
    await remote.checkLegacy(bytes.slice());
    live.openStored(bytes, true);
    return true;
  }

  private requireUnlocked(): void {
    if (!this.isUnlocked) throw new Error("Vault is locked");
  }

  /**
   * Seals a snapshot's JSON bytes (already validated by the core) and stores them. The bytes are
   * handed to the worker: the array is empty afterwards.
   */
  async save(snapshot: Uint8Array<ArrayBuffer>): Promise<void> {
    this.requireUnlocked();
    await this.options.remote.save(snapshot);
  }

  /** Makes what another window saved the live store; false when nobody saved since this window did. */
  async load(): Promise<boolean> {
    this.requireUnlocked();
    const bytes = await this.options.remote.load();
    if (bytes === null) return false;
    await this.options.remote.loaded(await this.makeLive(bytes));
    return true;
  }

  access(): VaultAccess {
    const cohort = this.options.cohort;
    const lockName = `kelda-${this.options.kind}-vault-write`;
    return {
      get enabled() {
        return cohort?.active ?? false;
      },
      run: <T>(task: () => Promise<T>) =>
        navigator.locks.request(lockName, { mode: "exclusive" }, task) as Promise<T>,
      load: () => this.load(),
      changed: () => cohort?.announceSave(),
    };
  }

  /** Keeps the vault's key beside it, so that the vault opens without a passphrase. */
  async turnProtectionOff(saveDrafts: () => Promise<void>): Promise<void> {
    this.requireUnlocked();
    await saveDrafts();
    await this.options.remote.turnProtectionOff();
    this.protected = false;
  }

  /**
   * Re-encrypts the vault under a key from the new passphrase and removes device access. The
   * caller locks every window afterwards.
   */
  async turnProtectionOn(passphrase: string, saveDrafts: () => Promise<void>): Promise<void> {
    const { cohort, remote } = this.options;
    try {
      this.requireUnlocked();
      await saveDrafts();
      await cohort?.flushPeers();
      await remote.turnProtectionOn(passphrase);
      this.protected = true;
      cohort?.lockPeers();
    } catch (error) {
      cohort?.abortPeers("Password protection could not be changed. Return to your draft.");
      throw error;
    }
  }
}
