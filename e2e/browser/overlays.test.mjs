import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startBrowser, workspaceShown } from "./harness.mjs";

/** The accessible name of the focused element. */
function focusedText(page) {
  return page.evaluate(() => document.activeElement?.textContent ?? null);
}

describe("the overlay hosts in the browser", () => {
  let browser;
  before(async () => {
    browser = await startBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("asks the journal's export question in the dialog host, which keeps focus inside and gives it back", async () => {
    const page = await browser.openApp();
    await workspaceShown(page);
    const exportButton = page.getByRole("button", { name: "Export CSV" });
    const dialog = page.getByRole("dialog", { name: "Export unencrypted CSV?" });

    // Escape, through the workspace's key handling, answers "Cancel".
    await exportButton.click();
    await dialog.waitFor();
    assert.equal(await dialog.getAttribute("aria-modal"), "true");
    assert.equal(await focusedText(page), "Export CSV");
    await page.keyboard.press("Shift+Tab");
    assert.equal(await focusedText(page), "Cancel");
    await page.keyboard.press("Shift+Tab");
    assert.equal(await focusedText(page), "Export CSV");
    assert.equal(await page.evaluate(() => document.activeElement?.closest("[role=dialog]") !== null), true);
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    assert.equal(await page.evaluate(() => document.activeElement?.closest(".journal-filters") !== null), true);
    assert.equal(await focusedText(page), "Export CSV");

    // A press on the backdrop answers the same.
    await exportButton.click();
    await dialog.waitFor();
    await page.mouse.click(5, 400);
    await dialog.waitFor({ state: "detached" });

    // Confirming downloads the file.
    await exportButton.click();
    const [download] = await Promise.all([page.waitForEvent("download"), dialog.getByRole("button", { name: "Export CSV" }).click()]);
    assert.match(download.suggestedFilename(), /^wenlo-journal-\d{4}-\d{2}-\d{2}\.csv$/);
    assert.equal(await dialog.count(), 0);
    assert.deepEqual(browser.pageErrors, []);
    await page.close();
  });
});
