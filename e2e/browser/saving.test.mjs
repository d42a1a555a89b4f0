// Saving in the background, in Chromium with the real core, vault worker, IndexedDB and Web Crypto:
// nothing typed during slow saves is lost or stored out of order, a write over a vault changed
// from outside is refused, and vaults stored by earlier versions open and keep their format.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, describe, it } from "node:test";
import { SIZES, snapshotOf } from "../../core/bench/vault/generate.mjs";
import {
  openWithPassphrase,
  replaceStoredVault,
  sealWithPassphrase,
  settled,
  startBrowser,
  storedVault,
  workspaceShown,
} from "./harness.mjs";

const PASSPHRASE = "a quiet morning by the lake";
const MEMBERS = ["version", "app", "kdf", "iterations", "salt", "iv", "ciphertext"];

/** Replaces the page's vault with `envelope`, reloads and unlocks it with `passphrase`. */
async function unlockReplaced(page, envelope, passphrase) {
  await replaceStoredVault(page, envelope);
  await page.reload();
  await settled(page);
  await page.getByLabel("Passphrase", { exact: true }).fill(passphrase);
  await page.getByRole("button", { name: "Unlock your space" }).click();
  await workspaceShown(page);
}

async function newEntry(page) {
  await page.getByRole("button", { name: "New entry", exact: true }).first().click();
  const text = page.getByRole("textbox", { name: "Your journal" });
  await text.waitFor();
  return text;
}

/** Waits until the stored vault is no longer `text`. */
async function storedChangedFrom(page, text) {
  for (let tries = 0; tries < 100; tries += 1) {
    const { current } = await storedVault(page);
    if (current !== text) return current;
    await page.waitForTimeout(100);
  }
  throw new Error("the vault was never stored again");
}

/** The texts of the stored vault's bodies that begin with `start`. */
async function storedBodies(page, start) {
  const snapshot = JSON.parse(await openWithPassphrase(page, PASSPHRASE));
  return snapshot.bodies.map((body) => (Array.isArray(body) ? body[1] : body.text)).filter((text) => text.startsWith(start));
}

describe("saving", () => {
  let browser;
  before(async () => {
    browser = await startBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("keeps every character typed while saves of a large vault are in flight, storing the texts in order", async () => {
    const page = await browser.openApp();
    await workspaceShown(page);
    const large = await sealWithPassphrase(page, JSON.stringify(snapshotOf(SIZES.typical)), PASSPHRASE);
    await unlockReplaced(page, large, PASSPHRASE);
    const editor = await newEntry(page);
    await editor.click();
    const words = "Tide comes in over the harbor stones while the lamp still burns in the window".split(" ");
    let typed = "";
    const seen = [];
    for (const [index, word] of words.entries()) {
      const piece = index === 0 ? word : ` ${word}`;
      await page.keyboard.type(piece, { delay: 15 });
      typed += piece;
      if (index % 4 === 3) seen.push(...(await storedBodies(page, "Tide")));
    }
    for (let tries = 0; tries < 100; tries += 1) {
      const bodies = await storedBodies(page, "Tide");
      seen.push(...bodies);
      if (bodies.includes(typed)) break;
      await page.waitForTimeout(200);
    }
    assert.equal(await editor.textContent(), typed);
    assert.deepEqual(await storedBodies(page, "Tide"), [typed]);
    // Every text stored along the way was what had been typed up to then, in order.
    const prefixes = seen.filter((text) => !typed.startsWith(text));
    assert.deepEqual(prefixes, []);
    for (let i = 1; i < seen.length; i += 1) assert.ok(seen[i].length >= seen[i - 1].length, "stored texts never go back");
    await page.close();
  });

  it("refuses a write over a vault that was changed from outside, with the changed vault kept", async () => {
    const page = await browser.openApp();
    await page.evaluate(() => indexedDB.deleteDatabase("kelda-journal-v1"));
    await page.reload();
    await workspaceShown(page);
    const { current } = await storedVault(page);
    // The same vault written by someone else: another text of the same envelope.
    const outside = JSON.stringify(JSON.parse(current), null, 1);
    await replaceStoredVault(page, outside);
    await page.locator('[data-pane="1"]').getByRole("button", { name: "New entry", exact: true }).first().click();
    await page.getByText("Another window changed this vault. Lock and unlock to reload it.").waitFor();
    assert.equal((await storedVault(page)).current, outside);
    await page.close();
  });

  it("opens a vault of the legacy format, converted, and keeps its first text once", async () => {
    const page = await browser.openApp();
    const item = { id: "7", done: false, title: "Letters to write", body: "To grandmother", date: "", end: "", folder: "", updated: "2020-01-01T00:00:00.000Z" };
    const legacy = await sealWithPassphrase(page, JSON.stringify({ version: 1, items: [item] }), PASSPHRASE);
    await unlockReplaced(page, legacy, PASSPHRASE);
    await newEntry(page);
    const first = await storedChangedFrom(page, legacy);
    await page.evaluate(() => (location.hash = "#/notes"));
    await newEntry(page);
    await storedChangedFrom(page, first);
    const keptCopy = await page.evaluate(
      () =>
        new Promise((resolve) => {
          indexedDB.open("kelda-journal-v1").onsuccess = (event) => {
            const request = event.target.result.transaction("vault").objectStore("vault").get("before-vossa-extraction");
            request.onsuccess = () => resolve(request.result);
          };
        }),
    );
    assert.equal(keptCopy, legacy);
    const data = JSON.parse(await openWithPassphrase(page, PASSPHRASE));
    assert.equal(data.version, 2);
    assert.ok(data.recs.some((rec) => rec.title === "Letters to write"), "the legacy item is a record now");
    await page.close();
  });

  it("opens a vault stored by an earlier version, and stores the same seven-member envelope after a change", async () => {
    const earlierPassphrase = "an earlier version's passphrase";
    const earlier = readFileSync(new URL("fixtures/vault-stored-earlier.json", import.meta.url), "utf8");
    const page = await browser.openApp();
    await unlockReplaced(page, earlier, earlierPassphrase);
    await newEntry(page);
    const stored = await storedChangedFrom(page, earlier);
    assert.deepEqual(Object.keys(JSON.parse(stored)), MEMBERS);
    assert.equal(stored, JSON.stringify(JSON.parse(stored)), "stored as JSON.stringify writes it");
    assert.equal(JSON.parse(stored).salt, JSON.parse(earlier).salt, "the key stays the vault's");
    const data = JSON.parse(await openWithPassphrase(page, earlierPassphrase));
    assert.equal(data.version, 2);
    assert.ok(data.recs.some((rec) => rec.id === "note:earlier1"), "what the earlier version stored is kept");
    await page.close();
  });
});
