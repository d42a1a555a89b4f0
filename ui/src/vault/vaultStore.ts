// The stored side of one window's vault: the database connection, the text this window last read
// or wrote (the expected value of its next compare-and-swap write), the key while unlocked, and
// every operation that seals, opens or writes. It runs in the vault worker, so that converting,
// encrypting and storing tens of megabytes never holds up the page. Plaintext crosses to the page
// as the UTF-8 bytes of its JSON; the page's core reads them.
import { envelopeText, parseEnvelope } from "./envelope";
import { isLegacyData, validateLegacyData } from "./legacyData";
import { decryptBytes, deriveVaultKey, generatedPassphrase, newVaultKey, sealText, type VaultKey } from "./vaultCrypto";
import { readDeviceAccess, readVault, writeDeviceAccess, writeVault } from "./vaultDatabase";

export const UNLOCK_FAILED = "Could not unlock. Check your passphrase or restore a valid backup.";

/** A vault opened (or created) and not yet taken into use: `install` or `forget` follows. */
export interface OpenedData {
  /** The decrypted stored data's JSON as UTF-8 bytes; null when the vault was just created. */
  bytes: Uint8Array<ArrayBuffer> | null;
  protected: boolean;
}

export class VaultStore {
  private currentText: string | null = null;
  private legacyText: string | null = null;
  private vaultKey: VaultKey | null = null;
  /** The key of an open that the page has not taken into use yet. */
  private candidate: VaultKey | null = null;
  /** The text `load` read, until the page says its data is live. */
  private fetchedText: string | null = null;

  constructor(
    private readonly db: IDBDatabase,
    private readonly kind: string,
  ) {}

  /** Reads the stored vault; true when there is one. */
  async read(): Promise<boolean> {
    this.currentText = await readVault(this.db);
    return this.currentText !== null;
  }

  /** Whether device access is stored (the vault then opens without a passphrase). */
  async hasDeviceAccess(): Promise<boolean> {
    return (await readDeviceAccess(this.db)) !== null;
  }

  /**
   * Opens the stored vault with device access (when `automatic` and usable) or the passphrase;
   * null when there is none. Any failure to open a stored vault is `UNLOCK_FAILED`.
   */
  async open(automatic: boolean, passphrase: string): Promise<OpenedData | null> {
    const current = await readVault(this.db);
    this.currentText = current;
    if (current === null) return null;
    try {
      const envelope = parseEnvelope(current, this.kind);
      const access = automatic ? await readDeviceAccess(this.db) : null;
      const usable = access !== null && access.salt === envelope.salt;
      const key = usable ? access.key : await deriveVaultKey(passphrase, envelope.salt);
      const bytes = await decryptBytes(envelope, key);
      this.candidate = { key, salt: envelope.salt };
      return { bytes, protected: !usable };
    } catch {
      throw new Error(UNLOCK_FAILED);
    }
  }

  /**
   * Creates the vault from the baseline snapshot's JSON bytes: with a generated passphrase and
   * device access when `automatic`, else with the typed one.
   */
  async create(automatic: boolean, passphrase: string, baseline: Uint8Array<ArrayBuffer>): Promise<OpenedData> {
    const vaultKey = await newVaultKey(automatic ? generatedPassphrase() : passphrase);
    const text = envelopeText(await sealText(baseline, vaultKey, this.kind));
    await writeVault(this.db, null, text, null, automatic ? vaultKey : null);
    this.currentText = text;
    this.legacyText = null;
    this.candidate = vaultKey;
    return { bytes: null, protected: !automatic };
  }

  /**
   * Checks decrypted data of the legacy format by its own rules (the core checks data of the
   * current format when it loads it).
   */
  async checkLegacy(bytes: Uint8Array<ArrayBuffer>): Promise<void> {
    const data: unknown = JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(bytes));
    if (isLegacyData(data)) validateLegacyData(data, this.kind);
  }

  /** Takes the opened vault into use; `legacy`: its data is of the legacy format. */
  async install(legacy: boolean): Promise<void> {
    if (this.candidate === null) throw new Error("Vault is locked");
    this.vaultKey = this.candidate;
    this.candidate = null;
    this.legacyText = legacy ? this.currentText : null;
  }

  /** Drops the key (a lock, or an open that was overtaken). */
  async forget(): Promise<void> {
    this.vaultKey = null;
    this.candidate = null;
  }

  private requireKey(): VaultKey {
    if (this.vaultKey === null) throw new Error("Vault is locked");
    return this.vaultKey;
  }

  /** Seals a snapshot's JSON bytes (already validated by the core) and stores it. */
  async save(snapshot: Uint8Array<ArrayBuffer>): Promise<void> {
    const vaultKey = this.requireKey();
    // Sealing runs while the write's transaction reads the stored text to compare it.
    const sealing = sealText(snapshot, vaultKey, this.kind).then(envelopeText);
    await writeVault(this.db, this.currentText, sealing, this.legacyText);
    this.currentText = await sealing;
    this.legacyText = null;
  }

  /**
   * The data another window saved since this window last read or wrote, or null. Once the page
   * has made it live, `loaded` makes it the expected text of the next write.
   */
  async load(): Promise<Uint8Array<ArrayBuffer> | null> {
    const vaultKey = this.requireKey();
    const stored = await readVault(this.db);
    if (stored === this.currentText) return null;
    if (stored === null) throw new Error("The vault is no longer available");
    const bytes = await decryptBytes(parseEnvelope(stored, this.kind), vaultKey.key);
    this.fetchedText = stored;
    return bytes;
  }

  /** The data `load` returned is live; `legacy`: it is of the legacy format. */
  async loaded(legacy: boolean): Promise<void> {
    this.currentText = this.fetchedText;
    this.legacyText = legacy ? this.fetchedText : null;
    this.fetchedText = null;
  }

  /** Keeps the vault's key beside it, so that the vault opens without a passphrase. */
  async turnProtectionOff(): Promise<void> {
    const vaultKey = this.requireKey();
    await writeDeviceAccess(this.db, this.currentText, vaultKey);
  }

  /** Re-encrypts the vault under a key from the new passphrase and removes device access. */
  async turnProtectionOn(passphrase: string): Promise<void> {
    const vaultKey = this.requireKey();
    const expected = this.currentText;
    if ((await readVault(this.db)) !== expected || expected === null) {
      throw new Error("Another window changed this vault. Reopen it and try again.");
    }
    // The stored text was checked when it was written; it is sealed again as it is.
    const plaintext = await decryptBytes(parseEnvelope(expected, this.kind), vaultKey.key);
    const next = await newVaultKey(passphrase);
    const text = envelopeText(await sealText(plaintext, next, this.kind));
    await writeVault(this.db, expected, text, this.legacyText, null);
    this.currentText = text;
    this.vaultKey = next;
    this.legacyText = null;
  }
}
