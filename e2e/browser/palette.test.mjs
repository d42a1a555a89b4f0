// The command palette in Chromium with the real core: entries found by title, text and attached
// file name, commands listed and run, create commands and templates, "entry: …" creating and
// opening an entry, a refused creation keeping the query, Ctrl+K and Escape with the focus
// returning, Today's entry by the application's clock in another device zone, and "Open new
// pane" without an entry choosing the new pane's entry in the palette.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { snapshotOf } from "../../core/bench/vault/generate.mjs";
import { replaceStoredVault, sealWithPassphrase, settled, startBrowser, workspaceShown } from "./harness.mjs";

const PASSPHRASE = "the palette finds what was written";

function palette(page) {
  return page.getByRole("dialog", { name: "Search journal and commands" });
}

function paletteInput(page) {
  return palette(page).getByRole("combobox", { name: "Search journal and commands" });
}

/** A row of the palette by the start of its label. */
function row(page, label) {
  return palette(page).getByRole("option").filter({ has: page.locator(".palette-label > span:first-child", { hasText: label }) });
}

/** The labels of the palette's rows, in order. */
function rowLabels(page) {
  return palette(page).locator(".palette-label > span:first-child").allTextContents();
}

/** Types a query into the open palette and waits for a row with the label. */
async function search(page, query, expected) {
  await paletteInput(page).fill(query);
  await row(page, expected).first().waitFor();
}

async function openPalette(page) {
  await page.keyboard.press("Control+k");
  await paletteInput(page).waitFor();
}

function panePath(page, pane) {
  return page.locator(`[data-pane="${pane}"] .pane-path`);
}

async function waitForPath(page, pane, text) {
  await page.waitForFunction(([number, shown]) => document.querySelector(`[data-pane="${number}"] .pane-path`)?.textContent === shown, [pane, text]);
}

describe("the command palette in a new vault", () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser();
  });
  after(async () => {
    await page?.close();
    assert.deepEqual(browser.pageErrors, []);
    await browser?.close();
  });

  it("opens Today's entry by the application's clock, not the device's zone", async () => {
    const clockPage = await browser.context.newPage();
    const cdp = await browser.context.newCDPSession(clockPage);
    await cdp.send("Emulation.setTimezoneOverride", { timezoneId: "America/Los_Angeles" });
    // 23:30 UTC: still the 10th on the device, already the 11th in Ljubljana.
    await clockPage.clock.setFixedTime(new Date("2026-03-10T23:30:00Z"));
    await clockPage.goto(browser.url);
    await workspaceShown(clockPage);
    assert.equal(await clockPage.evaluate(() => new Date().getDate()), 10);

    await openPalette(clockPage);
    assert.deepEqual(await rowLabels(clockPage), ["New entry", "Today's entry"]);
    assert.deepEqual(await palette(clockPage).locator(".palette-group").allTextContents(), ["Suggested"]);
    await paletteInput(clockPage).press("ArrowDown");
    await paletteInput(clockPage).press("Enter");
    await clockPage.waitForURL(/#\/notes\/2026-03-11$/);
    assert.equal(await clockPage.getByLabel("Title").inputValue(), "Wed 11 Mar");
    assert.equal(await palette(clockPage).count(), 0);
    await clockPage.close();
  });

  it("creates and opens an entry from “entry: Ideas”, numbering a second one", async () => {
    page = await browser.openApp();
    await workspaceShown(page);
    for (const expected of ["Ideas", "Ideas · 2"]) {
      await openPalette(page);
      await search(page, "entry: Ideas", "New entry ‘Ideas’");
      assert.equal((await rowLabels(page))[0], "New entry ‘Ideas’");
      await paletteInput(page).press("Enter");
      await waitForPath(page, 1, expected);
      assert.equal(await palette(page).count(), 0);
      assert.equal(await page.locator('[data-pane="1"]').getByLabel("Title").inputValue(), expected);
    }
  });

  it("keeps the palette open with its query when the creation is refused", async () => {
    const query = `entry: ${"a very long title ".repeat(12)}`;
    await openPalette(page);
    await paletteInput(page).fill(query);
    await paletteInput(page).press("Control+Enter");
    const alert = palette(page).getByRole("alert");
    await alert.waitFor();
    assert.match(await alert.textContent(), /200 characters/);
    assert.equal(await paletteInput(page).inputValue(), query);
    assert.equal(await paletteInput(page).isEnabled(), true);
    await page.keyboard.press("Escape");
    await palette(page).waitFor({ state: "detached" });
  });

  it("opens and closes with Ctrl+K and closes with Escape, the focus returning each time", async () => {
    const newTab = page.locator('[data-pane="1"]').getByRole("button", { name: "New tab", exact: true });
    for (const closing of ["Control+k", "Escape"]) {
      await newTab.focus();
      await openPalette(page);
      // The input takes the focus once the dialog has been drawn.
      await page.waitForFunction(() => document.activeElement?.getAttribute("role") === "combobox");
      await search(page, "ide", "Ideas");
      await page.keyboard.press(closing);
      await palette(page).waitFor({ state: "detached" });
      assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.textContent), "New tab");
    }
    // Opened again, it starts from an empty query.
    await openPalette(page);
    assert.equal(await paletteInput(page).inputValue(), "");
    await page.keyboard.press("Escape");
  });

  it("chooses the entry of a pane added without an entry in the first pane, and opens it there", async () => {
    await page.evaluate(() => (location.hash = "#/notes?library=all"));
    await waitForPath(page, 1, "Journal");
    await page.getByRole("button", { name: "First pane actions", exact: true }).click();
    await page.getByRole("menu", { name: "First pane actions" }).getByRole("menuitem", { name: "Open new pane", exact: true }).click();
    await paletteInput(page).waitFor();
    await search(page, "Ideas · 2", "Ideas · 2");
    assert.equal((await rowLabels(page))[0], "Ideas · 2");
    await paletteInput(page).press("Enter");
    await waitForPath(page, 2, "Ideas · 2");
    assert.equal(await panePath(page, 1).textContent(), "Journal");
    assert.equal(await palette(page).count(), 0);
  });
});

/** A small journal: three entries with their texts, one attached file and one template. */
function journalWithFiles() {
  const snapshot = snapshotOf({
    folders: 1, notes: 3, detailed: 3, todos: 0, events: 0, people: 0, orgs: 0, projects: 0, places: 0,
    attachments: 1, history: 0, templates: 1, views: 0, bigFolder: 0, mentions: 0,
  });
  const entries = [
    ["Harbour walk", "Gulls over the pier at dusk."],
    ["Garden diary", "The old lighthouse keeper waved from the garden gate."],
    ["Letters", "To grandmother, about the winter."],
  ];
  snapshot.recs.filter((record) => record.id.startsWith("note:")).forEach((record, index) => (record.title = entries[index][0]));
  snapshot.bodies = snapshot.bodies.map(([id], index) => [id, entries[index][1]]);
  snapshot.notebook.attachments[0] = { ...snapshot.notebook.attachments[0], note: "note:00002", name: "Receipt-Skofja.pdf" };
  snapshot.notebook.templates[0] = { id: "gratitude", name: "Gratitude", body: "## Three good things\n" };
  return snapshot;
}

describe("the command palette over a journal with files and a template", () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser();
    page = await browser.openApp();
    await workspaceShown(page);
    await replaceStoredVault(page, await sealWithPassphrase(page, JSON.stringify(journalWithFiles()), PASSPHRASE));
    await page.reload();
    await settled(page);
    await page.getByLabel("Passphrase", { exact: true }).fill(PASSPHRASE);
    await page.getByRole("button", { name: "Unlock your space" }).click();
    await workspaceShown(page);
  });
  after(async () => {
    await page?.close();
    assert.deepEqual(browser.pageErrors, []);
    await browser?.close();
  });

  it("finds entries by title, by text with a snippet, and by an attached file's name", async () => {
    await openPalette(page);
    await search(page, "harbour", "Harbour walk");
    assert.equal((await rowLabels(page))[0], "Harbour walk");
    assert.equal(await row(page, "Harbour walk").locator(".palette-hint").textContent(), "Entry");

    await search(page, "lighthouse", "Garden diary");
    assert.match(await row(page, "Garden diary").locator(".palette-snippet").textContent(), /old lighthouse keeper/);
    assert.deepEqual(await palette(page).locator(".palette-group").allTextContents(), ["Other matches", "Create"]);

    await search(page, "receipt-skofja", "Letters");
    await row(page, "Letters").click();
    await waitForPath(page, 1, "Letters");
    assert.equal(await palette(page).count(), 0);

    await openPalette(page);
    await paletteInput(page).fill(">zzqx");
    await palette(page).getByText("No matching notes or commands.").waitFor();
    assert.equal(await palette(page).getByRole("option").count(), 0);
    await page.keyboard.press("Escape");
  });

  it("lists the commands after “>”, moves the highlight around them and runs the chosen one", async () => {
    await openPalette(page);
    await search(page, ">", "Settings");
    const labels = await rowLabels(page);
    for (const label of ["All entries", "Add entry pane", "Split view", "Pin tab", "Lock", "Switch colour theme", "Rename"]) assert.ok(labels.includes(label), label);
    assert.equal(await palette(page).getByText("Entry", { exact: true }).count(), 0, "no entries among the commands");

    // ↑ from the first row reaches the last one.
    await paletteInput(page).press("ArrowUp");
    assert.equal(await palette(page).locator("[role=option][aria-selected=true] .palette-label > span:first-child").textContent(), labels.at(-1));

    await search(page, "> split", "Split view");
    await paletteInput(page).press("Enter");
    await palette(page).waitFor({ state: "detached" });
    await page.locator('[data-pane="2"]').waitFor();
    await openPalette(page);
    await search(page, ">close split", "Close split view");
    await paletteInput(page).press("Enter");
    await page.locator('[data-pane="2"]').waitFor({ state: "detached" });
  });

  it("lists the create commands after “+” and starts an entry from a template in the open entry's folder", async () => {
    await waitForPath(page, 1, "Letters");
    await openPalette(page);
    await search(page, "+", "New entry from Gratitude");
    assert.deepEqual(await rowLabels(page), ["New entry", "New entry from Gratitude"]);
    await paletteInput(page).press("ArrowDown");
    await paletteInput(page).press("Enter");
    await waitForPath(page, 1, "Gratitude");
    await page.locator('[data-pane="1"]').getByText("Three good things").first().waitFor();
    await page.locator('[data-pane="1"] .page-header').getByRole("button", { name: "Folder Vault › Folder 0. Move to…" }).waitFor();
  });
});
