// The encrypted envelope that holds a vault (and a backup file): its exact shape, the checks a
// stored or imported text must pass, and the additional data that binds its header to the
// ciphertext.
export const ENVELOPE_VERSION = 1;
export const KDF_NAME = "PBKDF2-SHA256";
export const KDF_ITERATIONS = 600000;
export const SALT_BYTES = 16;
export const IV_BYTES = 12;
export const TAG_BYTES = 16;
/** Longest envelope text accepted from the database or a backup file (96 MiB). */
export const MAX_ENVELOPE_CHARS = 100663296;

// Begins the additional data of every vault and backup of this application. Changing it makes
// every existing vault unreadable.
const APPLICATION_LABEL = "wenlo-kelda-vault";

const MEMBER_NAMES = "app,ciphertext,iterations,iv,kdf,salt,version";
const BASE64_TEXT = /^[A-Za-z0-9+/]+={0,2}$/;

export interface VaultEnvelope {
  version: 1;
  app: string;
  kdf: typeof KDF_NAME;
  iterations: typeof KDF_ITERATIONS;
  salt: string;
  iv: string;
  ciphertext: string;
}

/**
 * The stored text of an envelope: its seven members in their fixed order, exactly as
 * `JSON.stringify` writes them. `salt`, `iv` and `ciphertext` are Base64 text (made so by sealing,
 * checked so by `parseEnvelope`) and need no escaping, so the ciphertext of tens of megabytes is
 * joined in as it is instead of being serialised once more.
 */
export function envelopeText(envelope: VaultEnvelope): string {
  const { version, app, kdf, iterations, salt, iv, ciphertext } = envelope;
  const head = JSON.stringify({ version, app, kdf, iterations, salt, iv });
  return `${head.slice(0, -1)},"ciphertext":"${ciphertext}"}`;
}

/** UTF-8 bytes of the text that AES-GCM authenticates beside the ciphertext. */
export function additionalData(app: string, saltText: string): Uint8Array<ArrayBuffer> {
  const text = [APPLICATION_LABEL, "v1", app, KDF_NAME, String(KDF_ITERATIONS), saltText].join(":");
  return new TextEncoder().encode(text);
}

/**
 * The number of bytes a Base64 text decodes to, or null when it is no Base64 (computed from its
 * length, so that a large ciphertext is not decoded twice).
 */
function decodedLength(text: unknown, knownBase64 = false): number | null {
  if (typeof text !== "string" || !(knownBase64 || BASE64_TEXT.test(text))) return null;
  let padding = 0;
  while (padding < text.length && text[text.length - 1 - padding] === "=") padding += 1;
  const digits = text.length - padding;
  if (digits % 4 === 1 || (padding > 0 && text.length % 4 !== 0)) return null;
  return Math.floor((digits * 3) / 4);
}

/**
 * The envelope of a text in the exact form `envelopeText` writes, read without parsing the
 * ciphertext as JSON; null for any other text, which then takes the ordinary JSON parse. Both
 * ways give the same value, and the same checks follow.
 */
function storedForm(text: string): Record<string, unknown> | null {
  const marker = ',"ciphertext":"';
  const start = text.indexOf(marker);
  if (start < 0 || start > 512 || !text.endsWith('"}')) return null;
  const end = text.length - 2;
  const body = start + marker.length;
  // A quote or backslash inside would make the ciphertext something else than one plain string.
  if (text.indexOf('"', body) !== end || text.indexOf("\\", body) !== -1) return null;
  let head: unknown;
  try {
    head = JSON.parse(`${text.slice(0, start)}}`);
  } catch {
    return null;
  }
  if (typeof head !== "object" || head === null || Array.isArray(head) || "ciphertext" in head) return null;
  // Only Base64 text reads the same either way (JSON refuses raw control characters).
  const ciphertext = text.slice(body, end);
  if (!BASE64_TEXT.test(ciphertext)) return null;
  return { ...(head as Record<string, unknown>), ciphertext };
}

/** Checks an envelope text; the first failing check decides the message. */
export function parseEnvelope(text: string, kind: string): VaultEnvelope {
  if (text.length > MAX_ENVELOPE_CHARS) throw new Error("Backup exceeds 96 MiB");
  const stored = storedForm(text);
  const value: unknown = stored ?? JSON.parse(text);
  if (typeof value !== "object" || value === null || Array.isArray(value)) {
    throw new Error("Unsupported backup for this app");
  }
  const fields = value as Record<string, unknown>;
  if (
    fields.version !== ENVELOPE_VERSION ||
    fields.app !== kind ||
    fields.kdf !== KDF_NAME ||
    fields.iterations !== KDF_ITERATIONS
  ) {
    throw new Error("Unsupported backup for this app");
  }
  if (Object.keys(fields).sort().join(",") !== MEMBER_NAMES) throw new Error("Unexpected backup fields");
  const saltLength = decodedLength(fields.salt);
  const ivLength = decodedLength(fields.iv);
  const cipherLength = decodedLength(fields.ciphertext, stored !== null);
  if (saltLength === null || ivLength === null || cipherLength === null) {
    throw new Error("Invalid encrypted vault");
  }
  if (saltLength !== SALT_BYTES || ivLength !== IV_BYTES || cipherLength < TAG_BYTES) {
    throw new Error("Invalid encrypted vault");
  }
  return value as VaultEnvelope;
}
