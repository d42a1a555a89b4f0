import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { coreNotReady, startBrowser, storedVault } from "./harness.mjs";

async function addQuickNote(page, title) {
  await page.getByLabel("Quick note").fill(title);
  await page.getByRole("button", { name: "Add" }).click();
}

function toast(page, text) {
  return page.locator(".toast").filter({ hasText: text });
}

describe("changes in the browser", { skip: coreNotReady() }, () => {
  let browser;
  before(async () => {
    browser = await startBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("refuses a save over another window's save and overwrites nothing", async () => {
    const first = await browser.openApp();
    const second = await browser.openApp();
    await addQuickNote(first, "Morning walk");
    await toast(first, "Morning walk").waitFor();
    const saved = (await storedVault(first)).current;
    await addQuickNote(second, "Evening tea");
    await toast(second, "Another window changed this vault. Lock and unlock to reload it.").waitFor();
    assert.equal((await storedVault(second)).current, saved);
    await first.close();
    await second.close();
  });

  it("keeps the previous vault when the database fails during a commit, and the next commit succeeds", async () => {
    const page = await browser.openApp();
    const before = (await storedVault(page)).current;
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        if (key === "current") {
          IDBObjectStore.prototype.put = put;
          throw new DOMException("The disk is full", "QuotaExceededError");
        }
        return put.call(this, value, key);
      };
    });
    await addQuickNote(page, "Rainy day");
    await toast(page, "Save failed. Check free space and export a backup.").waitFor();
    assert.equal((await storedVault(page)).current, before);
    await page.getByRole("button", { name: "Add" }).click();
    await toast(page, "Rainy day").first().waitFor();
    assert.notEqual((await storedVault(page)).current, before);
    await page.close();
  });

  it("undoes from the toast and redoes and undoes with the shortcuts", async () => {
    const page = await browser.openApp();
    await addQuickNote(page, "Birthday plans");
    const created = (await storedVault(page)).current;
    await toast(page, "Birthday plans").getByRole("button", { name: "Undo" }).click();
    await toast(page, /^Undone/).waitFor();
    assert.notEqual((await storedVault(page)).current, created);
    await page.locator("body").click();
    await page.keyboard.press("Control+Shift+Z");
    await toast(page, /^Redone/).waitFor();
    await page.keyboard.press("Control+Z");
    await toast(page, /^Undone/).nth(1).waitFor();
    await page.keyboard.press("Control+Z");
    await toast(page, "Nothing to undo").waitFor();
    await page.close();
  });
});
