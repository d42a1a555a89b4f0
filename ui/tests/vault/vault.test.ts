import { IDBFactory } from "fake-indexeddb";
import "fake-indexeddb/auto";
import { MessageChannel } from "node:worker_threads";
import { beforeEach, describe, expect, it } from "vitest";
import { Vault, UNLOCK_FAILED, type LiveStore } from "../../src/vault/vault";
import { connectVault, serveVault, type MessageEnd } from "../../src/vault/vaultPort";
import { VaultStore } from "../../src/vault/vaultStore";
import { openVaultDatabase, readDeviceAccess, readVault, writeVault } from "../../src/vault/vaultDatabase";
import { envelopeText, parseEnvelope } from "../../src/vault/envelope";
import { deriveVaultKey, newVaultKey, openEnvelope, sealText } from "../../src/vault/vaultCrypto";

const PASSPHRASE = "a quiet morning by the lake";
const BASELINE = { version: 2, meta: { rev: 0 }, prefs: {} };

const bytesOf = (data: unknown) => new TextEncoder().encode(JSON.stringify(data));
const snapshotBytes = (rev: number) => bytesOf({ version: 2, meta: { rev }, prefs: {} });

/** Stands in for the core's live store of one window: it keeps the data it was given to open. */
class WindowStore implements LiveStore {
  live: unknown = null;
  openStored(bytes: Uint8Array | null, legacyChecked: boolean) {
    const data: unknown = bytes === null ? BASELINE : JSON.parse(new TextDecoder().decode(bytes));
    const legacy = (data as { version?: unknown }).version !== 2;
    if (legacy && !legacyChecked) return { legacy, opened: false };
    this.live = data;
    return { legacy, opened: true };
  }
  baselineBytes = () => bytesOf(BASELINE);
}

let db: IDBDatabase;

/** A window: its vault talks to a store of its own through a message channel, as to the worker. */
async function newWindow(): Promise<Vault & { store: WindowStore }> {
  const { port1, port2 } = new MessageChannel();
  serveVault(port2 as unknown as MessageEnd, async (kind) => new VaultStore(await openVaultDatabase(kind), kind));
  const page = Object.assign(port1 as unknown as MessageEnd, { onerror: null });
  const store = new WindowStore();
  const vault = new Vault({ remote: await connectVault(page, "journal"), kind: "journal", live: store });
  return Object.assign(vault, { store });
}

function readKey(key: string): Promise<unknown> {
  return new Promise((resolve) => {
    const request = db.transaction("vault").objectStore("vault").get(key);
    request.onsuccess = () => resolve(request.result);
  });
}

beforeEach(async () => {
  globalThis.indexedDB = new IDBFactory();
  db = await openVaultDatabase("journal");
});

describe("opening and creating", () => {
  it("creates an unprotected vault on first start and opens it again without a passphrase", async () => {
    const first = await newWindow();
    expect(await first.openOrCreate(true, "", "")).toEqual({ protected: false });
    expect(first.store.live).toEqual(BASELINE);
    const stored = await readVault(db);
    expect((await readDeviceAccess(db))?.salt).toBe(JSON.parse(stored as string).salt);
    const again = await newWindow();
    expect(await again.openOrCreate(true, "", "")).toMatchObject({ protected: false });
    expect(again.unlocked).toBe(true);
  });

  it.each([
    ["different repeats", PASSPHRASE, `${PASSPHRASE}!`, "Passphrases do not match"],
    ["a short passphrase", "thirteen char", "thirteen char", "Use a passphrase of 14–1024 characters"],
  ])("refuses to create a vault with %s", async (_name, passphrase, repeat, message) => {
    const vault = await newWindow();
    await expect(vault.openOrCreate(false, passphrase, repeat)).rejects.toThrow(message);
    expect(await readVault(db)).toBeNull();
  });

  it("opens a protected vault with its passphrase only", async () => {
    await (await newWindow()).openOrCreate(false, PASSPHRASE, PASSPHRASE);
    expect(await readDeviceAccess(db)).toBeNull();
    const vault = await newWindow();
    await expect(vault.openOrCreate(false, "a noisy evening in town", "")).rejects.toThrow(UNLOCK_FAILED);
    expect(vault.unlocked).toBe(false);
    expect(await vault.openOrCreate(false, PASSPHRASE, "")).toMatchObject({ protected: true });
  });

  it("does not use device access whose salt is not the vault's", async () => {
    await (await newWindow()).openOrCreate(true, "", "");
    const other = await newVaultKey(PASSPHRASE);
    const transaction = db.transaction("vault", "readwrite");
    transaction.objectStore("vault").put(other, "device-access");
    await new Promise((resolve) => (transaction.oncomplete = resolve));
    await expect((await newWindow()).openOrCreate(true, "", "")).rejects.toThrow(UNLOCK_FAILED);
  });

  it("discards an attempt that a lock overtook", async () => {
    await (await newWindow()).openOrCreate(false, PASSPHRASE, PASSPHRASE);
    const vault = await newWindow();
    const opening = vault.openOrCreate(false, PASSPHRASE, "");
    vault.forget();
    expect(await opening).toBeNull();
    expect(vault.unlocked).toBe(false);
  });
});

describe("saving", () => {
  it("refuses to overwrite what another window saved, until it reloads", async () => {
    const first = await newWindow();
    await first.openOrCreate(true, "", "");
    const second = await newWindow();
    await second.openOrCreate(true, "", "");
    await first.save(snapshotBytes(1));
    const saved = await readVault(db);
    await expect(second.save(snapshotBytes(2))).rejects.toThrow("Another window changed this vault. Lock and unlock to reload it.");
    expect(await readVault(db)).toBe(saved);
    expect(await second.load()).toBe(true);
    expect(second.store.live).toEqual({ version: 2, meta: { rev: 1 }, prefs: {} });
    expect(await second.load()).toBe(false);
    await second.save(snapshotBytes(2));
    expect(await readVault(db)).not.toBe(saved);
  });

  it("leaves the stored vault as it was when the database fails", async () => {
    const vault = await newWindow();
    await vault.openOrCreate(true, "", "");
    const before = await readVault(db);
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () {
      throw new DOMException("The disk is full", "QuotaExceededError");
    };
    try {
      await expect(vault.save(snapshotBytes(1))).rejects.toThrow("Save failed. Check free space and export a backup.");
    } finally {
      IDBObjectStore.prototype.put = put;
    }
    expect(await readVault(db)).toBe(before);
    await vault.save(snapshotBytes(1));
  });

  it("refuses a snapshot over 64 MiB with its own message, storing nothing", async () => {
    const vault = await newWindow();
    await vault.openOrCreate(true, "", "");
    const before = await readVault(db);
    await expect(vault.save(new Uint8Array(67108865))).rejects.toThrow("Vault is full. Export a backup before removing items.");
    expect(await readVault(db)).toBe(before);
  });

  it("refuses to save while locked", async () => {
    await expect((await newWindow()).save(snapshotBytes(1))).rejects.toThrow("Vault is locked");
  });

  const legacyItem = { id: "1", done: false, title: "Milk", body: "", date: "", end: "", folder: "", updated: "2020-01-01T00:00:00.000Z" };

  async function storeLegacy(items: unknown[]): Promise<string> {
    const key = await newVaultKey(PASSPHRASE);
    const text = envelopeText(await sealText(JSON.stringify({ version: 1, items }), key, "journal"));
    await writeVault(db, null, text, null, key);
    return text;
  }

  it("keeps the first text of a legacy vault once, before its first save", async () => {
    const text = await storeLegacy([legacyItem]);
    const vault = await newWindow();
    expect(await vault.openOrCreate(true, "", "")).toEqual({ protected: false });
    expect(vault.store.live).toEqual({ version: 1, items: [legacyItem] });
    await vault.save(snapshotBytes(1));
    await vault.save(snapshotBytes(2));
    expect(await readKey("before-vossa-extraction")).toBe(text);
  });

  it("refuses to open a legacy vault that fails its checks, leaving the live store alone", async () => {
    await storeLegacy([legacyItem, legacyItem]);
    const vault = await newWindow();
    await expect(vault.openOrCreate(true, "", "")).rejects.toThrow(UNLOCK_FAILED);
    expect(vault.store.live).toBeNull();
  });

  it("stores the seven-member envelope that parseEnvelope and openEnvelope accept", async () => {
    const vault = await newWindow();
    await vault.openOrCreate(false, PASSPHRASE, PASSPHRASE);
    await vault.save(snapshotBytes(3));
    const stored = (await readVault(db)) as string;
    const envelope = parseEnvelope(stored, "journal");
    expect(Object.keys(JSON.parse(stored))).toEqual(["version", "app", "kdf", "iterations", "salt", "iv", "ciphertext"]);
    expect(stored).toBe(JSON.stringify(envelope));
    const rules = { validateSnapshot() {}, baselineSnapshot: () => BASELINE };
    const key = await deriveVaultKey(PASSPHRASE, envelope.salt);
    expect(await openEnvelope(envelope, key, rules)).toEqual({ version: 2, meta: { rev: 3 }, prefs: {} });
  });

  it("hands the snapshot's bytes to the vault worker instead of copying them", async () => {
    const vault = await newWindow();
    await vault.openOrCreate(true, "", "");
    const bytes = snapshotBytes(1);
    await vault.save(bytes);
    expect(bytes.byteLength).toBe(0);
  });
});

describe("password protection", () => {
  it("keeps the key beside the vault when turned off, and re-keys the vault when turned on", async () => {
    const vault = await newWindow();
    await vault.openOrCreate(false, PASSPHRASE, PASSPHRASE);
    await vault.turnProtectionOff(async () => {});
    expect(vault.protected).toBe(false);
    expect(await (await newWindow()).openOrCreate(true, "", "")).toMatchObject({ protected: false });
    const oldSalt = JSON.parse((await readVault(db)) as string).salt;
    await vault.turnProtectionOn("a brand new passphrase here", async () => {});
    expect(await readDeviceAccess(db)).toBeNull();
    expect(JSON.parse((await readVault(db)) as string).salt).not.toBe(oldSalt);
    await expect((await newWindow()).openOrCreate(false, PASSPHRASE, "")).rejects.toThrow(UNLOCK_FAILED);
    expect(await (await newWindow()).openOrCreate(false, "a brand new passphrase here", "")).toMatchObject({ protected: true });
  });

  it("refuses to turn protection on when another window has just saved, changing nothing", async () => {
    const first = await newWindow();
    await first.openOrCreate(true, "", "");
    const second = await newWindow();
    await second.openOrCreate(true, "", "");
    await second.save(snapshotBytes(1));
    const saved = await readVault(db);
    await expect(first.turnProtectionOn("a brand new passphrase here", async () => {})).rejects.toThrow(
      "Another window changed this vault. Reopen it and try again.",
    );
    expect(await readVault(db)).toBe(saved);
    expect(await readDeviceAccess(db)).not.toBeNull();
  });
});
