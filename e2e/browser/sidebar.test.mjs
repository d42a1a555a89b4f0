// The entries sidebar and the rail in Chromium with the real core: renaming through the dialog
// (a refusal asks again), searching, both sorts, the recent list (opened entries first, archived
// ones left out), selecting rows with the keys, deleting a selection and undoing it, arranging
// the rail, hiding the sidebar and resizing it, all kept across a reload.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startBrowser, workspaceShown } from "./harness.mjs";

function sidebar(page) {
  return page.locator(".entries-sidebar");
}

/** The titles of the sidebar's rows, in order. */
function rowTitles(page) {
  return sidebar(page).locator(".sidebar-title").allTextContents();
}

function rowLink(page, title) {
  return sidebar(page).locator(".sidebar-entry").filter({ has: page.locator(".sidebar-title", { hasText: new RegExp(`^${title}$`) }) });
}

async function rowAction(page, title, action) {
  await sidebar(page).getByRole("button", { name: `Actions for ${title}`, exact: true }).click();
  await page.getByRole("menu", { name: `Actions for ${title}` }).getByRole("menuitem", { name: action, exact: true }).click();
}

async function waitForTitles(page, titles) {
  const shown = (expected) => JSON.stringify([...document.querySelectorAll(".entries-sidebar .sidebar-title")].map((title) => title.textContent)) === expected;
  await page.waitForFunction(shown, JSON.stringify(titles), { timeout: 5000 }).catch(async () => assert.deepEqual(await rowTitles(page), titles));
}

function status(page, text) {
  return page.getByRole("status").filter({ hasText: text });
}

/** The rail's tool labels, top area then bottom area. */
function railTools(page) {
  return page.locator(".rail .rail-area").evaluateAll((areas) => areas.map((area) => [...area.querySelectorAll("button")].map((tool) => tool.getAttribute("aria-label"))));
}

describe("the entries sidebar and the rail", () => {
  let browser;
  let page;
  let day;

  before(async () => {
    browser = await startBrowser();
    page = await browser.openApp();
    await workspaceShown(page);
    for (let count = 1; count <= 3; count += 1) {
      await page.locator(".rail").getByRole("button", { name: "New entry", exact: true }).click();
      await page.waitForFunction((expected) => document.querySelectorAll('[data-pane="1"] [role=tab]').length === expected, count);
    }
    await page.waitForFunction(() => document.querySelectorAll(".entries-sidebar .sidebar-title").length === 3);
    day = (await rowTitles(page)).sort()[0];
  });
  after(async () => {
    await page?.close();
    assert.deepEqual(browser.pageErrors, []);
    await browser?.close();
  });

  it("renames an entry through the dialog, asking again after a refusal", async () => {
    await rowAction(page, `${day} · 3`, "Rename");
    const dialog = page.getByRole("dialog", { name: "Rename" });
    const name = dialog.getByRole("textbox", { name: "Entry name" });
    await name.fill(`${day} · 2`);
    await dialog.getByRole("button", { name: "Save name" }).click();
    await dialog.getByText(/exists/).waitFor();
    assert.equal(await name.inputValue(), `${day} · 2`, "the refused name stays in the field");
    await name.fill("Cherry");
    await dialog.getByRole("button", { name: "Save name" }).click();
    await dialog.waitFor({ state: "detached" });
    for (const [from, to] of [
      [`${day} · 2`, "apple"],
      [day, "Banana"],
    ]) {
      await rowAction(page, from, "Rename");
      await name.fill(to);
      await dialog.getByRole("button", { name: "Save name" }).click();
      await dialog.waitFor({ state: "detached" });
    }
    await rowLink(page, "Banana").waitFor();
    assert.deepEqual((await rowTitles(page)).sort(), ["Banana", "Cherry", "apple"]);
  });

  it("orders entries by their date, searches, clears the search and sorts by title", async () => {
    for (const [title, date] of [
      ["Banana", "2026-11-02"],
      ["apple", "2026-11-20"],
    ]) {
      await rowLink(page, title).click();
      await page.waitForFunction((shown) => document.querySelector('[data-pane="1"] .pane-path')?.textContent === shown, title);
      await page.locator('[data-pane="1"]').getByLabel("Entry date").fill(date);
      await page.locator('[data-pane="1"] .check-in-footer [role=status]').filter({ hasText: "Saved on this device" }).waitFor();
    }
    await waitForTitles(page, ["Cherry", "apple", "Banana"]);
    assert.equal(await rowLink(page, "apple").locator(".sidebar-meta").textContent(), "20 Nov");

    const search = sidebar(page).getByRole("searchbox", { name: "Search journal" });
    await search.fill("bana");
    await waitForTitles(page, ["Banana"]);
    await sidebar(page).getByRole("button", { name: "Clear search journal" }).click();
    await waitForTitles(page, ["Cherry", "apple", "Banana"]);
    await search.fill("zzz");
    await sidebar(page).getByText("No entries match your search.").waitFor();
    await search.press("Escape");
    assert.equal(await search.inputValue(), "");
    await waitForTitles(page, ["Cherry", "apple", "Banana"]);

    const sort = sidebar(page).getByRole("button", { name: "Sort Entries" });
    assert.equal(await sort.getAttribute("title"), "Sort · Entry date");
    await sort.click();
    await page.getByRole("menu", { name: "Sort Entries" }).getByRole("menuitemcheckbox", { name: "Title A–Z" }).click();
    await waitForTitles(page, ["apple", "Banana", "Cherry"]);
    assert.equal(await sort.getAttribute("title"), "Sort · Title A–Z");
  });

  it("shows the opened entries in the recent list, the latest first, without archived ones", async () => {
    await rowLink(page, "Cherry").click();
    await page.waitForFunction(() => document.querySelector('[data-pane="1"] .pane-path')?.textContent === "Cherry");
    assert.equal(await rowLink(page, "Cherry").getAttribute("aria-current"), "page");

    const recent = page.locator(".rail").getByRole("button", { name: "Show recent entries" });
    await recent.click();
    assert.equal(await recent.getAttribute("aria-pressed"), "true");
    assert.equal(await page.locator(".rail").getByRole("button", { name: "Show entries" }).getAttribute("aria-pressed"), "false");
    await sidebar(page).getByRole("heading", { name: "Recent" }).waitFor();
    await waitForTitles(page, ["Cherry", "apple", "Banana"]);

    await sidebar(page).getByRole("button", { name: "Sort Recent" }).click();
    await page.getByRole("menu", { name: "Sort recent entries" }).getByRole("menuitemcheckbox", { name: "Title A–Z" }).click();
    await waitForTitles(page, ["apple", "Banana", "Cherry"]);
    await sidebar(page).getByRole("button", { name: "Sort Recent" }).click();
    await page.getByRole("menu", { name: "Sort recent entries" }).getByRole("menuitemcheckbox", { name: "Recently opened" }).click();
    await waitForTitles(page, ["Cherry", "apple", "Banana"]);

    await rowAction(page, "apple", "Archive");
    await waitForTitles(page, ["Cherry", "Banana"]);
    await page.keyboard.press("Control+Shift+E");
    await sidebar(page).getByRole("heading", { name: "Entries" }).waitFor();
    await page.waitForFunction(() => document.activeElement?.getAttribute("aria-label") === "Search journal");
    await waitForTitles(page, ["Banana", "Cherry"]);
    await page.locator("body").click({ position: { x: 600, y: 5 } });
    await page.keyboard.press("Control+z");
    await waitForTitles(page, ["apple", "Banana", "Cherry"]);
  });

  it("selects rows with the keys and deletes a selection, which Undo brings back", async () => {
    const bar = sidebar(page).getByRole("toolbar", { name: "Selection" });
    await rowLink(page, "apple").focus();
    await page.keyboard.press("ArrowDown");
    await page.waitForFunction(() => document.activeElement?.textContent?.startsWith("Banana"));
    await page.keyboard.press("Shift+ArrowDown");
    await bar.getByText("2 selected").waitFor();
    await page.keyboard.press("Space");
    await bar.getByText("1 selected").waitFor();
    assert.equal(await sidebar(page).getByRole("checkbox", { name: "Select Banana" }).isChecked(), true);
    await page.keyboard.press("Control+a");
    await bar.getByText("3 selected").waitFor();
    await page.keyboard.press("Escape");
    await bar.waitFor({ state: "detached" });

    await sidebar(page).getByRole("checkbox", { name: "Select apple" }).check();
    await rowLink(page, "Cherry").click({ modifiers: ["Control"] });
    await bar.getByText("2 selected").waitFor();
    await bar.getByRole("button", { name: "Delete selected items" }).click();
    const question = page.getByRole("dialog");
    await question.getByRole("heading", { name: "Delete 2 selected notes" }).waitFor();
    await question.getByText("Links to these notes may become broken. You can undo this action.").waitFor();
    await question.getByRole("button", { name: "Delete selected" }).click();
    await waitForTitles(page, ["Banana"]);
    await bar.waitFor({ state: "detached" });
    await page.locator(".toast").filter({ hasText: "Deleted 2 selected" }).getByRole("button", { name: "Undo" }).click();
    await waitForTitles(page, ["apple", "Banana", "Cherry"]);
  });

  it("arranges the rail, hides and resizes the sidebar, and keeps all of it across a reload", async () => {
    const rail = page.locator(".rail");
    assert.deepEqual(await railTools(page), [
      ["New entry", "Search journal and commands", "Show recent entries", "Show entries"],
      ["Switch colour theme", "Settings", "Lock"],
    ]);
    await rail.getByRole("button", { name: "Show entries" }).focus();
    await page.keyboard.press("Alt+Shift+ArrowUp");
    await status(page, "Show entries moved to the top area").waitFor();
    await page.waitForFunction(() => document.activeElement?.getAttribute("aria-label") === "Show entries");
    await page.keyboard.press("Alt+Shift+ArrowRight");
    await status(page, "Show entries moved to the bottom area").waitFor();

    await rail.getByRole("button", { name: "New entry" }).click({ button: "right" });
    const arrange = page.getByRole("menu", { name: "Arrange rail" });
    assert.equal(await arrange.getByRole("menuitem", { name: "Move up" }).getAttribute("title"), "Already first.");
    await arrange.getByRole("menuitem", { name: "Move down" }).click();
    await status(page, "New entry moved to the top area").waitFor();
    const arranged = [
      ["Search journal and commands", "New entry", "Show recent entries"],
      ["Switch colour theme", "Settings", "Show entries", "Lock"],
    ];
    assert.deepEqual(await railTools(page), arranged);

    const separator = page.getByRole("separator", { name: "Resize entries sidebar" });
    assert.equal(await separator.getAttribute("aria-valuenow"), "280");
    await separator.focus();
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Shift+ArrowRight");
    assert.equal(await separator.getAttribute("aria-valuenow"), "360");
    await page.waitForTimeout(400);

    await page.locator("body").click({ position: { x: 600, y: 5 } });
    await page.keyboard.press("Control+Backslash");
    await sidebar(page).waitFor({ state: "detached" });
    assert.equal(await rail.getByRole("button", { name: "Show entries" }).getAttribute("aria-pressed"), "false");
    await page.waitForTimeout(400);

    await page.reload();
    await workspaceShown(page);
    await rail.waitFor();
    assert.deepEqual(await railTools(page), arranged);
    assert.equal(await sidebar(page).count(), 0, "the sidebar stays hidden");
    await page.keyboard.press("Control+Backslash");
    await sidebar(page).waitFor();
    assert.equal(await separator.getAttribute("aria-valuenow"), "360");
    await waitForTitles(page, ["apple", "Banana", "Cherry"]);
    assert.equal(await sidebar(page).getByRole("button", { name: "Sort Entries" }).getAttribute("title"), "Sort · Title A–Z");

    await separator.focus();
    await page.keyboard.press("Enter");
    await sidebar(page).waitFor({ state: "detached" });
    await page.keyboard.press("Enter");
    await sidebar(page).waitFor();
    await rail.getByRole("button", { name: "Search journal and commands" }).click({ button: "right" });
    await page.getByRole("menu", { name: "Arrange rail" }).getByRole("menuitem", { name: "Reset rail order" }).click();
    assert.deepEqual(await railTools(page), [
      ["New entry", "Search journal and commands", "Show recent entries", "Show entries"],
      ["Switch colour theme", "Settings", "Lock"],
    ]);
  });
});
