// Key derivation, sealing and opening of vault envelopes with the platform's Web Crypto.
import { base64ToBytes, bytesToBase64 } from "./base64";
import {
  additionalData,
  ENVELOPE_VERSION,
  IV_BYTES,
  KDF_ITERATIONS,
  KDF_NAME,
  SALT_BYTES,
  type VaultEnvelope,
} from "./envelope";
import { isLegacyData, validateLegacyData } from "./legacyData";
import type { SnapshotRules } from "../core/storeSnapshot";

export const MIN_PASSPHRASE = 14;
export const MAX_PASSPHRASE = 1024;
/** Largest plaintext sealed or opened (64 MiB of UTF-8). */
export const MAX_PLAINTEXT_BYTES = 67108864;

export interface VaultKey {
  key: CryptoKey;
  salt: string;
}

function randomBytes(count: number): Uint8Array<ArrayBuffer> {
  return crypto.getRandomValues(new Uint8Array(count));
}

/** PBKDF2-SHA256 over the passphrase exactly as typed; the key never leaves Web Crypto. */
export async function deriveVaultKey(passphrase: string, saltText: string): Promise<CryptoKey> {
  const material = await crypto.subtle.importKey(
    "raw",
    new TextEncoder().encode(passphrase),
    "PBKDF2",
    false,
    ["deriveKey"],
  );
  return crypto.subtle.deriveKey(
    { name: "PBKDF2", hash: "SHA-256", salt: new Uint8Array(base64ToBytes(saltText)), iterations: KDF_ITERATIONS },
    material,
    { name: "AES-GCM", length: 256 },
    false,
    ["encrypt", "decrypt"],
  );
}

export async function newVaultKey(passphrase: string): Promise<VaultKey> {
  if (passphrase.length < MIN_PASSPHRASE || passphrase.length > MAX_PASSPHRASE) throw new Error("Use a passphrase of 14–1024 characters");
  const salt = bytesToBase64(randomBytes(SALT_BYTES));
  return { key: await deriveVaultKey(passphrase, salt), salt };
}

/** Checks stored data: current snapshots by the core's rules, older data by the legacy rules. */
export function validateVaultData(data: unknown, kind: string, rules: SnapshotRules): unknown {
  if (isLegacyData(data)) validateLegacyData(data, kind);
  else rules.validateSnapshot(data);
  return data;
}

/** Encrypts the JSON text (or its UTF-8 bytes) of data that has already been validated. */
export async function sealText(json: string | Uint8Array<ArrayBuffer>, vaultKey: VaultKey, kind: string): Promise<VaultEnvelope> {
  const plaintext = typeof json === "string" ? new TextEncoder().encode(json) : json;
  if (plaintext.length > MAX_PLAINTEXT_BYTES) throw new Error("Vault is full. Export a backup before removing items.");
  const iv = randomBytes(IV_BYTES);
  const output = await crypto.subtle.encrypt(
    { name: "AES-GCM", iv, additionalData: additionalData(kind, vaultKey.salt), tagLength: 128 },
    vaultKey.key,
    plaintext,
  );
  return {
    version: ENVELOPE_VERSION,
    app: kind,
    kdf: KDF_NAME,
    iterations: KDF_ITERATIONS,
    salt: vaultKey.salt,
    iv: bytesToBase64(iv),
    ciphertext: bytesToBase64(new Uint8Array(output)),
  };
}

export async function sealSnapshot(
  data: unknown,
  vaultKey: VaultKey,
  kind: string,
  rules: SnapshotRules,
): Promise<VaultEnvelope> {
  validateVaultData(data, kind, rules);
  return sealText(JSON.stringify(data), vaultKey, kind);
}

/** Decrypts an envelope that passed `parseEnvelope` into the UTF-8 bytes of the stored data's JSON. */
export async function decryptBytes(envelope: VaultEnvelope, key: CryptoKey): Promise<Uint8Array<ArrayBuffer>> {
  const plaintext = await crypto.subtle.decrypt(
    {
      name: "AES-GCM",
      iv: new Uint8Array(base64ToBytes(envelope.iv)),
      additionalData: additionalData(envelope.app, envelope.salt),
      tagLength: 128,
    },
    key,
    new Uint8Array(base64ToBytes(envelope.ciphertext)),
  );
  if (plaintext.byteLength > MAX_PLAINTEXT_BYTES) throw new Error("Decrypted vault exceeds 64 MiB");
  return new Uint8Array(plaintext);
}

/** Decrypts an envelope that passed `parseEnvelope` into the JSON text of the stored data. */
export async function decryptText(envelope: VaultEnvelope, key: CryptoKey): Promise<string> {
  return new TextDecoder("utf-8", { fatal: true }).decode(await decryptBytes(envelope, key));
}

/**
 * Decrypts an envelope into the stored data, unchecked: the caller validates it, or hands it to
 * the core, whose loading validates it.
 */
export async function decryptEnvelope(envelope: VaultEnvelope, key: CryptoKey): Promise<unknown> {
  return JSON.parse(await decryptText(envelope, key)) as unknown;
}

/** Decrypts and validates an envelope that passed `parseEnvelope`. */
export async function openEnvelope(envelope: VaultEnvelope, key: CryptoKey, rules: SnapshotRules): Promise<unknown> {
  return validateVaultData(await decryptEnvelope(envelope, key), envelope.app, rules);
}

/** 64 lower-case hexadecimal digits from 32 random bytes, for a vault nobody types a passphrase for. */
export function generatedPassphrase(): string {
  return Array.from(randomBytes(32), (byte) => byte.toString(16).padStart(2, "0")).join("");
}
