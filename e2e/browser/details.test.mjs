// An entry's details panel in Chromium with the real core: opened from the strip's button and
// Ctrl+Alt+\, its Details, Outline and Backlinks tabs, and Escape closing it with the focus back.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startBrowser, workspaceShown } from "./harness.mjs";

describe("an entry's details panel", () => {
  let browser;
  let page;
  before(async () => {
    browser = await startBrowser();
    page = await browser.openApp();
    await workspaceShown(page);
  });
  after(async () => {
    await page?.close();
    assert.deepEqual(browser.pageErrors, []);
    await browser?.close();
  });

  /** Makes an entry with a text, typed into its editor; answers its title. */
  async function entryWith(text) {
    await page.getByRole("button", { name: "First pane actions", exact: true }).click();
    await page.getByRole("menu", { name: "First pane actions" }).getByRole("menuitem", { name: "New entry", exact: true }).click();
    const editor = page.locator('[data-pane="1"]').getByRole("textbox", { name: "Your journal" });
    await editor.waitFor();
    await editor.click();
    await page.keyboard.type(text);
    return page.locator('[data-pane="1"] .pane-path').textContent();
  }

  it("shows the entry's details, outline and backlinks, and closes with Escape", async () => {
    const target = await entryWith("# Plan\nFirst steps\n## Garden\n");
    await entryWith(`Read [[${target}]] again`);
    const toggle = page.locator('[data-pane="1"]').getByRole("button", { name: "Show right sidebar" });
    assert.equal(await toggle.isDisabled(), false);

    // The second entry, the one shown, has no backlinks.
    await toggle.click();
    const panel = page.getByRole("complementary", { name: "Entry details" });
    await panel.getByRole("heading", { name: "Entry details" }).waitFor();
    await panel.getByText("Created", { exact: true }).waitFor();
    await panel.getByRole("tab", { name: "Backlinks" }).click();
    await panel.getByText(/^No backlinks yet\. Mention it with \[\[/).waitFor();
    await page.keyboard.press("Control+Alt+Backslash");
    await panel.waitFor({ state: "detached" });

    // The first entry is linked from the second, and has two headings.
    await page.getByRole("tablist", { name: "Note tabs", exact: true }).getByRole("tab", { name: target, exact: true }).click();
    await page.waitForFunction((title) => document.querySelector('[data-pane="1"] .pane-path')?.textContent === title, target);
    const opener = page.locator('[data-pane="1"]').getByRole("button", { name: "Show right sidebar" });
    await opener.focus();
    await page.keyboard.press("Control+Alt+Backslash");
    await panel.getByRole("tab", { name: "Details" }).focus();
    await page.keyboard.press("ArrowRight");
    await panel.getByRole("heading", { name: "Outline · 2 headings" }).waitFor();
    assert.deepEqual(await panel.getByRole("listitem").allTextContents(), ["Plan", "Garden"]);
    await page.keyboard.press("End");
    await panel.getByRole("heading", { name: /^Backlinks/ }).waitFor();
    await panel.locator(".backlink a").filter({ hasText: /·/ }).first().waitFor();
    await page.keyboard.press("Escape");
    await panel.waitFor({ state: "detached" });
    await page.waitForFunction(() => document.activeElement?.getAttribute("aria-label") === "Show right sidebar");
  });
});
