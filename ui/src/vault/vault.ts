// The open vault of one window: which text it last saw, its key while unlocked, and the vault
// operations the shell and the write path use (open or create, save, reload, protection changes).
import type { SnapshotRules } from "../core/storeSnapshot";
import { envelopeText, parseEnvelope, type VaultEnvelope } from "./envelope";
import {
  decryptEnvelope,
  decryptText,
  deriveVaultKey,
  generatedPassphrase,
  newVaultKey,
  sealSnapshot,
  sealText,
  type VaultKey,
} from "./vaultCrypto";
import { isLegacyData, validateLegacyData } from "./legacyData";
import { readDeviceAccess, readVault, writeDeviceAccess, writeVault } from "./vaultDatabase";

export const UNLOCK_FAILED = "Could not unlock. Check your passphrase or restore a valid backup.";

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
  /** The stored data another window saved (see `OpenedVault.data`), or null. */
  load(): Promise<unknown>;
  changed(): void;
}

export interface OpenedVault {
  /**
   * The decrypted stored data: a current snapshot or legacy data. Legacy data has passed its
   * checks; the core's loading validates and converts either when it makes the data live.
   */
  data: unknown;
  protected: boolean;
}

export interface VaultOptions {
  db: IDBDatabase;
  kind: string;
  rules: SnapshotRules;
  cohort?: VaultCohort;
  /** Whether the page is hidden; a result that arrives while hidden is discarded. */
  isHidden?: () => boolean;
}

export class Vault {
  currentText: string | null = null;
  legacyText: string | null = null;
  protected = true;
  private vaultKey: VaultKey | null = null;
  private attempt = 0;
  private readonly options: VaultOptions;

  constructor(options: VaultOptions) {
    this.options = options;
  }

  get kind(): string {
    return this.options.kind;
  }

  get unlocked(): boolean {
    return this.vaultKey !== null;
  }

  /** The stored `current` text, also remembered as the expected value of the next write. */
  async read(): Promise<string | null> {
    this.currentText = await readVault(this.options.db);
    return this.currentText;
  }

  /** Starts a new attempt number, so that a running open is discarded. */
  cancelAttempts(): void {
    this.attempt += 1;
  }

  /** Discards any running open and forgets the key. */
  forget(): void {
    this.cancelAttempts();
    this.vaultKey = null;
  }

  /**
   * Opens the stored vault, or creates one when there is none. Returns null when the attempt was
   * overtaken (a newer attempt or a lock) or the page was hidden meanwhile.
   */
  async openOrCreate(automatic: boolean, passphrase: string, repeat: string): Promise<OpenedVault | null> {
    this.attempt += 1;
    const attempt = this.attempt;
    const isCurrent = () => attempt === this.attempt && !(this.options.isHidden?.() ?? false);
    let exists = false;
    try {
      const current = await this.read();
      exists = current !== null;
      const opened = current !== null
        ? await this.openExisting(current, automatic, passphrase, isCurrent)
        : await this.create(automatic, passphrase, repeat, isCurrent);
      return opened;
    } catch (error) {
      this.vaultKey = null;
      if (exists) throw new Error(UNLOCK_FAILED);
      throw new Error(error instanceof Error && error.message ? error.message : "Could not create vault");
    }
  }

  private async openExisting(
    current: string,
    automatic: boolean,
    passphrase: string,
    isCurrent: () => boolean,
  ): Promise<OpenedVault | null> {
    const { kind, db } = this.options;
    const envelope = parseEnvelope(current, kind);
    const access = automatic ? await readDeviceAccess(db) : null;
    const usable = access !== null && access.salt === envelope.salt;
    const key = usable ? access.key : await deriveVaultKey(passphrase, envelope.salt);
    const data = await this.decrypt(envelope, key);
    if (!isCurrent()) return null;
    this.vaultKey = { key, salt: envelope.salt };
    this.protected = !usable;
    this.legacyText = isLegacyData(data) ? current : null;
    return { data, protected: this.protected };
  }

  private async create(
    automatic: boolean,
    passphrase: string,
    repeat: string,
    isCurrent: () => boolean,
  ): Promise<OpenedVault | null> {
    const { kind, rules, db } = this.options;
    if (!automatic && passphrase !== repeat) throw new Error("Passphrases do not match");
    const vaultKey = await newVaultKey(automatic ? generatedPassphrase() : passphrase);
    const baseline = rules.baselineSnapshot();
    const text = envelopeText(await sealSnapshot(baseline, vaultKey, kind, rules));
    await writeVault(db, null, text, null, automatic ? vaultKey : null);
    this.protected = !automatic;
    this.currentText = text;
    this.legacyText = null;
    if (!isCurrent()) return null;
    this.vaultKey = vaultKey;
    return { data: baseline, protected: this.protected };
  }

  /** Decrypts stored data; legacy data gets its checks here, current data when it is loaded. */
  private async decrypt(envelope: VaultEnvelope, key: CryptoKey): Promise<unknown> {
    const data = await decryptEnvelope(envelope, key);
    if (isLegacyData(data)) validateLegacyData(data, this.options.kind);
    return data;
  }

  private requireKey(): VaultKey {
    if (this.vaultKey === null) throw new Error("Vault is locked");
    return this.vaultKey;
  }

  /** Seals the snapshot's JSON text or its UTF-8 bytes (already validated by the core) and stores it. */
  async save(snapshot: string | Uint8Array<ArrayBuffer>): Promise<void> {
    const vaultKey = this.requireKey();
    const text = envelopeText(await sealText(snapshot, vaultKey, this.options.kind));
    await writeVault(this.options.db, this.currentText, text, this.legacyText);
    this.currentText = text;
    this.legacyText = null;
  }

  /** The data another window saved, or null when nobody saved since this window did. */
  async load(): Promise<unknown> {
    const vaultKey = this.requireKey();
    const { db, kind } = this.options;
    const stored = await readVault(db);
    if (stored === this.currentText) return null;
    if (stored === null) throw new Error("The vault is no longer available");
    const data = await this.decrypt(parseEnvelope(stored, kind), vaultKey.key);
    this.currentText = stored;
    this.legacyText = isLegacyData(data) ? stored : null;
    return data;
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
    const vaultKey = this.requireKey();
    await saveDrafts();
    await writeDeviceAccess(this.options.db, this.currentText, vaultKey);
    this.protected = false;
  }

  /**
   * Re-encrypts the vault under a key from the new passphrase and removes device access. The
   * caller locks every window afterwards.
   */
  async turnProtectionOn(passphrase: string, saveDrafts: () => Promise<void>): Promise<void> {
    const { db, kind, cohort } = this.options;
    try {
      const vaultKey = this.requireKey();
      await saveDrafts();
      await cohort?.flushPeers();
      const expected = this.currentText;
      if ((await readVault(db)) !== expected || expected === null) {
        throw new Error("Another window changed this vault. Reopen it and try again.");
      }
      // The stored text was checked when it was written; it is sealed again as it is.
      const plaintext = await decryptText(parseEnvelope(expected, kind), vaultKey.key);
      const next = await newVaultKey(passphrase);
      const text = envelopeText(await sealText(plaintext, next, kind));
      await writeVault(db, expected, text, this.legacyText, null);
      this.currentText = text;
      this.vaultKey = next;
      this.legacyText = null;
      this.protected = true;
      cohort?.lockPeers();
    } catch (error) {
      cohort?.abortPeers("Password protection could not be changed. Return to your draft.");
      throw error;
    }
  }
}
