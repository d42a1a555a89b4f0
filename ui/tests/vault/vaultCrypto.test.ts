import { describe, expect, it } from "vitest";
import { envelopeText, parseEnvelope } from "../../src/vault/envelope";
import { deriveVaultKey, newVaultKey, openEnvelope, sealSnapshot } from "../../src/vault/vaultCrypto";
import type { SnapshotRules } from "../../src/core/storeSnapshot";

// Stands in for the core's snapshot rules: only the version decides here.
const rules: SnapshotRules = {
  validateSnapshot(data) {
    if ((data as { version?: unknown }).version !== 2) throw new Error("Invalid Vossa vault");
  },
  baselineSnapshot: () => ({ version: 2, meta: {}, prefs: {} }),
};

const passphrase = "correct horse battery staple";
const snapshot = { version: 2, meta: { rev: 3 }, prefs: { theme: "dark" }, recs: [{ id: "note:é✓" }] };

function flipCharacter(text: string, index: number): string {
  const replacement = text[index] === "A" ? "B" : "A";
  return text.slice(0, index) + replacement + text.slice(index + 1);
}

describe("sealing and opening", () => {
  it("opens what it sealed, and the key cannot be exported", async () => {
    const vaultKey = await newVaultKey(passphrase);
    const text = envelopeText(await sealSnapshot(snapshot, vaultKey, "journal", rules));
    const key = await deriveVaultKey(passphrase, vaultKey.salt);
    expect(key.extractable).toBe(false);
    expect(await openEnvelope(parseEnvelope(text, "journal"), key, rules)).toEqual(snapshot);
    expect(text).not.toContain("horse");
  });

  it("uses a fresh IV for every seal under the same key", async () => {
    const vaultKey = await newVaultKey(passphrase);
    const first = await sealSnapshot(snapshot, vaultKey, "journal", rules);
    const second = await sealSnapshot(snapshot, vaultKey, "journal", rules);
    expect(first.salt).toBe(second.salt);
    expect(first.iv).not.toBe(second.iv);
  });

  it("refuses a wrong passphrase", async () => {
    const vaultKey = await newVaultKey(passphrase);
    const envelope = await sealSnapshot(snapshot, vaultKey, "journal", rules);
    const wrong = await deriveVaultKey("correct horse battery stapler", vaultKey.salt);
    await expect(openEnvelope(envelope, wrong, rules)).rejects.toThrow();
  });

  it.each(["salt", "iv", "ciphertext"] as const)("refuses an altered character of the %s, even with the right passphrase", async (member) => {
    const vaultKey = await newVaultKey(passphrase);
    const envelope = await sealSnapshot(snapshot, vaultKey, "journal", rules);
    const altered = { ...envelope, [member]: flipCharacter(envelope[member], 2) };
    const parsed = parseEnvelope(envelopeText(altered), "journal");
    const key = await deriveVaultKey(passphrase, parsed.salt);
    await expect(openEnvelope(parsed, key, rules)).rejects.toThrow();
  });

  it("refuses to seal data the rules refuse", async () => {
    const vaultKey = await newVaultKey(passphrase);
    await expect(sealSnapshot({ version: 7 }, vaultKey, "journal", rules)).rejects.toThrow("Invalid vault");
  });

  it.each([
    [13, false],
    [14, true],
    [1024, true],
    [1025, false],
  ])("a passphrase of %i characters is accepted: %s", async (length, accepted) => {
    const made = newVaultKey("p".repeat(length));
    if (accepted) await expect(made).resolves.toHaveProperty("salt");
    else await expect(made).rejects.toThrow("Use a passphrase of 14–1024 characters");
  });
});
