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

  it("shows the sheet the location names, under a menu that Escape closes first, and closes it back to the page", async () => {
    const page = await browser.openApp();
    await workspaceShown(page);
    const paneActions = page.getByRole("button", { name: "First pane actions", exact: true });
    await paneActions.focus();
    await page.evaluate(() => (location.hash = "#/notes?sheet=people-import"));
    const sheet = page.getByRole("dialog", { name: "Sheet" });
    await sheet.getByRole("heading", { name: "People import" }).waitFor();
    await sheet.getByText("This sheet arrives with its unit.").waitFor();

    // The side panel may cover the button: the keyboard reaches it.
    await paneActions.focus();
    await page.keyboard.press("Enter");
    const menu = page.getByRole("menu", { name: "First pane actions" });
    await menu.waitFor();
    // F1 does not open the shortcuts over an open overlay; Escape closes the menu first.
    await page.keyboard.press("F1");
    await page.keyboard.press("Escape");
    await menu.waitFor({ state: "detached" });
    assert.equal(await page.getByRole("dialog", { name: "Keyboard shortcuts" }).count(), 0);
    assert.equal(await sheet.count(), 1);
    await page.keyboard.press("Escape");
    await sheet.waitFor({ state: "detached" });
    assert.equal(await page.evaluate(() => location.hash), "#/notes");

    // Without overlays F1 lists the shortcuts; Escape closes them and the focus comes back.
    await paneActions.focus();
    await page.keyboard.press("F1");
    const help = page.getByRole("dialog", { name: "Keyboard shortcuts" });
    await help.getByText("Search journal and commands").waitFor();
    await help.getByText("Reorder rail tool / switch rail area").waitFor();
    await page.keyboard.press("Escape");
    await help.waitFor({ state: "detached" });
    await page.waitForFunction(() => document.activeElement?.getAttribute("aria-label") === "First pane actions");
    assert.deepEqual(browser.pageErrors, []);
    await page.close();
  });
});
