import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { diskFull, startBrowser, storedVault } from "./harness.mjs";

/** One committed change through the interface: a new journal entry. */
async function newEntry(page) {
  await page.getByRole("button", { name: "New entry", exact: true }).first().click();
}

function entryOpened(page) {
  return page.getByRole("textbox", { name: "Your journal" }).waitFor();
}

function shown(page, text) {
  return page.getByText(text).first().waitFor();
}

/** Moves the focus out of any text field, so that the undo keys reach the application. */
async function leaveTextFields(page) {
  await page.evaluate(() => document.activeElement?.blur());
}

describe("changes in the browser", () => {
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
    await newEntry(first);
    await entryOpened(first);
    const saved = (await storedVault(first)).current;
    await newEntry(second);
    await shown(second, "Another window changed this vault. Lock and unlock to reload it.");
    assert.equal((await storedVault(second)).current, saved);
    await first.close();
    await second.close();
  });

  it("keeps the previous vault when the database fails during a commit, and the next commit succeeds", async () => {
    const page = await browser.openApp();
    const before = (await storedVault(page)).current;
    await diskFull(page, true, true);
    await newEntry(page);
    await shown(page, "Save failed. Check free space and export a backup.");
    assert.equal((await storedVault(page)).current, before);
    await newEntry(page);
    await entryOpened(page);
    assert.notEqual((await storedVault(page)).current, before);
    await page.close();
  });

  it("undoes and redoes with the shortcuts, each reported in a toast", async () => {
    const page = await browser.openApp();
    await newEntry(page);
    await entryOpened(page);
    const created = (await storedVault(page)).current;
    await leaveTextFields(page);
    await page.keyboard.press("Control+Z");
    await page.locator(".toast").filter({ hasText: /^Undone/ }).waitFor();
    const undone = (await storedVault(page)).current;
    assert.notEqual(undone, created);
    await leaveTextFields(page);
    await page.keyboard.press("Control+Shift+Z");
    await page.locator(".toast").filter({ hasText: /^Redone/ }).waitFor();
    assert.notEqual((await storedVault(page)).current, undone);
    await leaveTextFields(page);
    await page.keyboard.press("Control+Z");
    await page.locator(".toast").filter({ hasText: /^Undone/ }).nth(1).waitFor();
    await leaveTextFields(page);
    await page.keyboard.press("Control+Z");
    await page.locator(".toast").filter({ hasText: "Nothing to undo" }).waitFor();
    await page.close();
  });

  it("undoes from the Undo button of a change's toast", async () => {
    const page = await browser.openApp();
    await newEntry(page);
    await entryOpened(page);
    await page.getByRole("button", { name: "Archive entry" }).click();
    const archived = page.locator(".toast").filter({ hasText: /^Archived/ });
    const before = (await storedVault(page)).current;
    await archived.getByRole("button", { name: "Undo" }).click();
    await page.locator(".toast").filter({ hasText: /^Undone/ }).waitFor();
    assert.equal(await archived.count(), 0);
    assert.notEqual((await storedVault(page)).current, before);
    await page.close();
  });
});
