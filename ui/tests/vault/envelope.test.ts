import { describe, expect, it } from "vitest";
import { envelopeText, parseEnvelope, type VaultEnvelope } from "../../src/vault/envelope";

const valid: VaultEnvelope = {
  version: 1,
  app: "journal",
  kdf: "PBKDF2-SHA256",
  iterations: 600000,
  salt: "AAAAAAAAAAAAAAAAAAAAAA==",
  iv: "AAAAAAAAAAAAAAAA",
  ciphertext: "AAAAAAAAAAAAAAAAAAAAAA==",
};

function textWith(changes: Record<string, unknown>, drop: string[] = []): string {
  const fields: Record<string, unknown> = { ...valid, ...changes };
  for (const name of drop) delete fields[name];
  return JSON.stringify(fields);
}

describe("parseEnvelope", () => {
  it("accepts the seven members and keeps them in their stored order", () => {
    const text = envelopeText(valid);
    expect(Object.keys(JSON.parse(text))).toEqual(["version", "app", "kdf", "iterations", "salt", "iv", "ciphertext"]);
    expect(parseEnvelope(text, "journal")).toEqual(valid);
  });

  it.each([
    ["an array", "[]", "Unsupported backup for this app"],
    ["null", "null", "Unsupported backup for this app"],
    ["another version", textWith({ version: 2 }), "Unsupported backup for this app"],
    ["another product", textWith({ app: "todo" }), "Unsupported backup for this app"],
    ["another derivation", textWith({ kdf: "scrypt" }), "Unsupported backup for this app"],
    ["another iteration count", textWith({ iterations: 600001 }), "Unsupported backup for this app"],
    ["an extra member", textWith({ note: "x" }), "Unexpected backup fields"],
    ["a missing member", textWith({}, ["iv"]), "Unexpected backup fields"],
    ["a salt that is no Base64", textWith({ salt: "AAAA AAAA" }), "Invalid encrypted vault"],
    ["a numeric IV", textWith({ iv: 12 }), "Invalid encrypted vault"],
    ["a salt of 15 bytes", textWith({ salt: "AAAAAAAAAAAAAAAAAAAA" }), "Invalid encrypted vault"],
    ["an IV of 16 bytes", textWith({ iv: "AAAAAAAAAAAAAAAAAAAAAA==" }), "Invalid encrypted vault"],
    ["a ciphertext shorter than its tag", textWith({ ciphertext: "AAAA" }), "Invalid encrypted vault"],
    ["Base64 of an impossible length", textWith({ iv: "AAAAAAAAAAAAAAAAA" }), "Invalid encrypted vault"],
  ])("refuses %s", (_name, text, message) => {
    expect(() => parseEnvelope(text, "journal")).toThrow(message);
  });

  const stored = envelopeText(valid);
  const withCiphertextStart = (start: string) => stored.replace(',"ciphertext":"', `,"ciphertext":"${start}`);

  it("writes exactly what JSON.stringify writes", () => {
    expect(stored).toBe(JSON.stringify(valid));
  });

  // Stored texts are read without parsing the ciphertext as JSON; every other form of the same
  // value, and every malformed text, must come out as the JSON parse says.
  it.each([
    ["pretty-printed", JSON.stringify(valid, null, 2), valid],
    ["escaped characters in the ciphertext", withCiphertextStart("\\u0041\\u0041\\u0041\\u0041"), { ...valid, ciphertext: `AAAA${valid.ciphertext}` }],
    ["the ciphertext's member name inside another member", textWith({ app: ',"ciphertext":"' }), "Unsupported backup for this app"],
    ["a quote in the ciphertext", withCiphertextStart('A"'), SyntaxError],
    ["a raw control character in the ciphertext", withCiphertextStart("\u0001"), SyntaxError],
    ["text after the envelope", `${stored}x`, SyntaxError],
  ])("reads a text with %s as JSON would", (_name, text, expected) => {
    if (expected === SyntaxError) expect(() => parseEnvelope(text, "journal")).toThrow(SyntaxError);
    else if (typeof expected === "string") expect(() => parseEnvelope(text, "journal")).toThrow(expected);
    else expect(parseEnvelope(text, "journal")).toEqual(expected);
  });

  it("reports a syntax error with the parser's own message", () => {
    expect(() => parseEnvelope("{", "journal")).toThrow(SyntaxError);
  });

  it("refuses a text over 96 MiB before parsing it", () => {
    expect(() => parseEnvelope(" ".repeat(100663297), "journal")).toThrow("Backup exceeds 96 MiB");
  });
});
