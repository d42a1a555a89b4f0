// The journal workspace in Chromium with the real core: tabs in up to three panes (new tab, pin,
// reorder, split, the fourth pane refused, closing the last tabs, pinned tabs after a lock and
// unlock), the work saved before a tab switch, with a refused save stopping it, tabs dragged
// to reorder, split and join, the second pane's history, F6 regions and its separator, the
// workspace back and the settings view closed with Escape.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { diskFull, settled, startBrowser, workspaceShown } from "./harness.mjs";

const PASSPHRASE = "tabs stay where they were";

function strip(page, label) {
  return page.getByRole("tablist", { name: label, exact: true });
}

/** The tab titles of a strip, in order. */
function tabTitles(page, label) {
  return strip(page, label).getByRole("tab").allTextContents();
}

function selectedTab(page, label) {
  return strip(page, label).locator("[role=tab][aria-selected=true]");
}

function pane(page, number) {
  return page.locator(`[data-pane="${number}"]`);
}

async function paneMenu(page, name, item) {
  await page.getByRole("button", { name: `${name} pane actions`, exact: true }).click();
  return page.getByRole("menu", { name: `${name} pane actions` }).getByRole("menuitem", { name: item, exact: true });
}

async function tabMenu(page, label, title, item) {
  await strip(page, label).getByRole("tab", { name: title, exact: true }).click({ button: "right" });
  return page.getByRole("menu", { name: "Tab actions" }).getByRole("menuitem", { name: item, exact: true });
}

/** Makes an entry from pane 1's actions menu; answers its title once its tab is selected. */
async function newEntry(page, count) {
  await (await paneMenu(page, "First", "New entry")).click();
  await page.waitForFunction((expected) => document.querySelectorAll('[data-pane="1"] [role=tab]').length === expected, count);
  await pane(page, 1).getByRole("textbox", { name: "Your journal" }).waitFor();
  return (await selectedTab(page, "Note tabs").textContent()).replace(/^\W+/, "");
}

/** Drags a tab to a point and releases it there; answers the caption shown before the release. */
async function dragTab(page, tab, x, y) {
  const box = await tab.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 + 10, box.y + box.height / 2, { steps: 2 });
  await page.mouse.move(x, y, { steps: 6 });
  const caption = await page.locator(".tab-drag").textContent();
  await page.mouse.up();
  await page.locator(".tab-drag").waitFor({ state: "detached" });
  return caption;
}

/** Opens an entry in pane 1 from a new tab's list. */
async function openFromNewTab(page, title) {
  await page.getByRole("button", { name: "New tab", exact: true }).first().click();
  await pane(page, 1).getByRole("button", { name: title, exact: true }).click();
  await page.waitForFunction((shown) => document.querySelector('[data-pane="1"] .pane-path')?.textContent === shown, title);
}

function alertLine(page, text) {
  return page.locator(".workspace-alert").filter({ hasText: text });
}

describe("the journal workspace's panes and tabs", () => {
  let browser;
  let page;
  let titles;

  before(async () => {
    browser = await startBrowser();
    page = await browser.openApp();
    await workspaceShown(page);
    titles = [await newEntry(page, 1), await newEntry(page, 2), await newEntry(page, 3)];
  });
  after(async () => {
    await page?.close();
    assert.deepEqual(browser.pageErrors, []);
    await browser?.close();
  });

  it("opens each new entry as a tab of pane 1, dated and then numbered", async () => {
    assert.equal(titles[1], `${titles[0]} · 2`);
    assert.equal(titles[2], `${titles[0]} · 3`);
    assert.deepEqual(await tabTitles(page, "Note tabs"), titles.map((title) => `▤${title}`));
  });

  it("makes a new tab, pins a tab and reorders the strip from the keyboard", async () => {
    await page.getByRole("button", { name: "New tab", exact: true }).first().click();
    await pane(page, 1).getByRole("heading", { name: "New tab", level: 1 }).waitFor();
    assert.equal(await selectedTab(page, "Note tabs").textContent(), "+New tab");
    assert.equal(await pane(page, 1).locator(".pane-path").textContent(), "New tab");

    await page.getByRole("button", { name: `Pin tab ${titles[1]}`, exact: true }).click();
    await page.getByRole("button", { name: `Unpin tab ${titles[1]}`, exact: true }).waitFor();
    assert.equal(await page.getByRole("button", { name: `Close tab ${titles[1]}`, exact: true }).count(), 0, "a pinned tab has no close button");

    const third = strip(page, "Note tabs").getByRole("tab", { name: titles[2], exact: true });
    await third.click();
    await page.waitForFunction((title) => document.querySelector('[data-pane="1"] .pane-path')?.textContent === title, titles[2]);
    await third.focus();
    await page.keyboard.press("Alt+Shift+ArrowLeft");
    await page.getByRole("status").filter({ hasText: `Moved ${titles[2]} to position 2 of 4` }).waitFor();
    assert.deepEqual(await tabTitles(page, "Note tabs"), [`▤${titles[0]}`, `▤${titles[2]}`, `•${titles[1]}`, "+New tab"]);
  });

  it("splits tabs into panes, refuses a fourth and closes panes with their last tabs", async () => {
    await (await tabMenu(page, "Note tabs", titles[0], "Move to new pane")).click();
    await strip(page, "Second pane tabs").getByRole("tab", { name: titles[0], exact: true }).waitFor();
    await pane(page, 2).getByRole("textbox", { name: "Your journal" }).waitFor();

    await (await tabMenu(page, "Note tabs", "New tab", "Move to new pane")).click();
    await strip(page, "Third pane tabs").getByRole("tab", { name: "New tab", exact: true }).waitFor();
    assert.deepEqual(await tabTitles(page, "Note tabs"), [`▤${titles[2]}`, `•${titles[1]}`]);

    const fourth = await tabMenu(page, "Note tabs", titles[1], "Move to new pane");
    assert.equal(await fourth.getAttribute("aria-disabled"), "true");
    assert.equal(await fourth.getAttribute("title"), "Up to three panes are open.");
    await page.keyboard.press("Escape");
    const openPane = await paneMenu(page, "First", "Open new pane");
    assert.equal(await openPane.getAttribute("title"), "Up to three panes are open.");
    await page.keyboard.press("Escape");

    // Pane 3's empty tab offers only the entry no pane shows.
    assert.deepEqual(await pane(page, 3).locator(".empty-tab-list li").allTextContents(), [titles[1]]);

    await page.getByRole("button", { name: "Close tab New tab", exact: true }).click();
    await strip(page, "Third pane tabs").waitFor({ state: "detached" });
    await page.getByRole("button", { name: `Close tab ${titles[0]}`, exact: true }).click();
    await strip(page, "Second pane tabs").waitFor({ state: "detached" });
    assert.deepEqual(await tabTitles(page, "Note tabs"), [`▤${titles[2]}`, `•${titles[1]}`]);
  });

  it("refuses to close a pinned tab and closes pane 1's last tab into the entries list", async () => {
    await (await paneMenu(page, "First", "Close all unpinned tabs")).click();
    assert.deepEqual(await tabTitles(page, "Note tabs"), [`•${titles[1]}`]);
    await page.waitForFunction((title) => document.querySelector('[data-pane="1"] .pane-path')?.textContent === title, titles[1]);
    const unpinned = await paneMenu(page, "First", "Close all unpinned tabs");
    assert.equal(await unpinned.getAttribute("title"), "No unpinned tabs.");
    await page.keyboard.press("Escape");
    await page.keyboard.press("Control+w");
    await alertLine(page, "Unpin this tab before closing it.").waitFor();
    assert.deepEqual(await tabTitles(page, "Note tabs"), [`•${titles[1]}`]);
  });

  it("stores the text of pane 2 before a tab switch, and a refused save stops the switch", async () => {
    await page.getByRole("button", { name: "New tab", exact: true }).first().click();
    await pane(page, 1).getByRole("searchbox", { name: "Find an entry in this tab" }).fill(titles[2]);
    await pane(page, 1).getByRole("button", { name: titles[2], exact: true }).click();
    await page.waitForFunction((title) => document.querySelector('[data-pane="1"] .pane-path')?.textContent === title, titles[2]);
    await (await tabMenu(page, "Note tabs", titles[1], "Open in side pane")).click();
    const sideText = pane(page, 2).getByRole("textbox", { name: "Your journal" });
    await sideText.click();
    await page.keyboard.type("Written beside the other entry");
    await strip(page, "Note tabs").getByRole("tab", { name: titles[2], exact: true }).focus();
    await page.keyboard.press("Control+t");
    await pane(page, 1).getByRole("heading", { name: "New tab", level: 1 }).waitFor();

    await sideText.click();
    await diskFull(page);
    await page.keyboard.type(" and more that cannot be stored");
    await strip(page, "Note tabs").getByRole("tab", { name: titles[2], exact: true }).click();
    await alertLine(page, "Save failed. Check free space and export a backup.").waitFor();
    assert.equal(await selectedTab(page, "Note tabs").textContent(), "+New tab", "the switch did not happen");
    await diskFull(page, false);

    const slug = (await strip(page, "Second pane tabs").getByRole("tab").getAttribute("href")).replace("#/notes/", "");
    await page.reload();
    await workspaceShown(page);
    await page.evaluate((target) => (location.hash = target), `#/notes/${slug}`);
    await page.getByText("Written beside the other entry").waitFor();
  });

  it("drags tabs to reorder a strip, split a pane and join another", async () => {
    await openFromNewTab(page, titles[0]);
    await openFromNewTab(page, titles[2]);
    const order = await tabTitles(page, "Note tabs");
    assert.equal(order.length, 3, "the pinned tab and the two opened ones");
    const tab = (label, shown) => strip(page, label).getByRole("tab", { name: shown.replace(/^\W/, ""), exact: true });

    const first = await tab("Note tabs", order[0]).boundingBox();
    assert.match(await dragTab(page, tab("Note tabs", order[2]), first.x + 5, first.y + first.height / 2), /Release to reorder tabs$/);
    assert.deepEqual(await tabTitles(page, "Note tabs"), [order[2], order[0], order[1]]);

    const surface = await pane(page, 1).boundingBox();
    assert.match(await dragTab(page, tab("Note tabs", order[1]), surface.x + surface.width - 10, surface.y + surface.height / 2), /Release for a new pane on the right$/);
    await tab("Second pane tabs", order[1]).waitFor();
    assert.deepEqual(await tabTitles(page, "Note tabs"), [order[2], order[0]]);

    const side = await pane(page, 2).boundingBox();
    assert.match(await dragTab(page, tab("Note tabs", order[2]), side.x + side.width / 2, side.y + side.height / 2), /Release to move tab to this pane$/);
    await tab("Second pane tabs", order[2]).waitFor();
    assert.deepEqual(await tabTitles(page, "Second pane tabs"), [order[1], order[2]]);
    assert.deepEqual(await tabTitles(page, "Note tabs"), [order[0]]);
    await page.getByRole("status").filter({ hasText: "Tab moved." }).waitFor();
  });

  it("walks the second pane's history with its Back and Forward", async () => {
    const [earlier, shown] = (await tabTitles(page, "Second pane tabs")).map((title) => title.replace(/^\W/, ""));
    const path = () => pane(page, 2).locator(".pane-path").textContent();
    assert.equal(await path(), shown);
    assert.equal(await page.getByRole("button", { name: "Forward in second pane" }).isDisabled(), true);
    await page.getByRole("button", { name: "Back in second pane" }).click();
    await page.waitForFunction((title) => document.querySelector('[data-pane="2"] .pane-path')?.textContent === title, earlier);
    assert.equal(await page.getByRole("button", { name: "Back in second pane" }).isDisabled(), true);
    await page.getByRole("button", { name: "Forward in second pane" }).click();
    await page.waitForFunction((title) => document.querySelector('[data-pane="2"] .pane-path')?.textContent === title, shown);
  });

  it("moves the focus through the regions with F6 and Ctrl+number, and to the title with F2", async () => {
    const focusedPlace = () =>
      page.evaluate(() => {
        const focused = document.activeElement;
        return `${focused?.closest("[data-pane]")?.getAttribute("data-pane")} ${focused?.closest("[data-region]")?.getAttribute("data-region")}`;
      });
    await strip(page, "Note tabs").locator("[role=tab][aria-selected=true]").focus();
    assert.equal(await focusedPlace(), "1 tabs");
    const visited = [];
    for (let step = 0; step < 6; step += 1) {
      await page.keyboard.press("F6");
      visited.push(await focusedPlace());
    }
    assert.deepEqual(visited, ["1 surface", "2 tabs", "2 surface", "undefined rail", "undefined sidebar", "1 tabs"]);
    await page.keyboard.press("Shift+F6");
    assert.equal(await focusedPlace(), "undefined sidebar");
    await page.keyboard.press("Shift+F6");
    await page.keyboard.press("Shift+F6");
    assert.equal(await focusedPlace(), "2 surface");
    await page.keyboard.press("Control+1");
    assert.equal(await focusedPlace(), "1 surface");
    await page.keyboard.press("Control+2");
    assert.equal(await focusedPlace(), "2 surface");
    await page.keyboard.press("F2");
    await page.waitForFunction(() => document.activeElement?.matches('[data-pane="2"] input[aria-label="Title"]'));
  });

  it("resizes the second pane from its separator and keeps the size", async () => {
    const separator = page.getByRole("separator", { name: "Resize second pane" });
    assert.equal(await separator.getAttribute("aria-valuenow"), "480");
    const before = (await pane(page, 2).boundingBox()).width;
    await separator.focus();
    await page.keyboard.press("Shift+ArrowLeft");
    assert.equal(await separator.getAttribute("aria-valuenow"), "544");
    // The widest is 720, less here: the window keeps 320 px beside the entries sidebar's 280.
    await page.keyboard.press("End");
    assert.equal(await separator.getAttribute("aria-valuenow"), "680");
    assert.equal((await pane(page, 2).boundingBox()).width - before, 200);
    // Stored after a moment of quiet; the next window shows the same size.
    await page.waitForFunction(() => !document.querySelector(".workspace-alert"));
    await page.waitForTimeout(1000);
    await page.reload();
    await workspaceShown(page);
    await (await paneMenu(page, "First", "Open new pane")).click();
    assert.equal(await page.getByRole("separator", { name: "Resize second pane" }).getAttribute("aria-valuenow"), "680");
  });

  it("goes back from an entry to the entries list, and Escape leaves the settings view with the focus returned", async () => {
    await page.waitForFunction(() => document.querySelector('[data-pane="1"] .pane-path')?.textContent !== "Journal");
    const back = pane(page, 1).getByRole("button", { name: "Back", exact: true });
    await back.click();
    await page.waitForFunction(() => location.hash === "#/notes?library=all" && document.querySelector('[data-pane="1"] .pane-path')?.textContent === "Journal");
    assert.equal(await back.isDisabled(), true, "no back from the entries list");

    const settings = page.getByRole("button", { name: "Settings", exact: true });
    await settings.evaluate((button) => (button.dataset.probe = "opened settings"));
    await settings.focus();
    await page.keyboard.press("Enter");
    await page.getByRole("heading", { name: "Settings" }).waitFor();
    await page.keyboard.press("Escape");
    await page.getByRole("heading", { name: "Settings" }).waitFor({ state: "detached" });
    await page.waitForFunction(() => document.activeElement?.dataset?.probe === "opened settings");
  });

  it("reopens the pinned tabs after a lock and an unlock", async () => {
    await page.getByRole("button", { name: "Settings" }).click();
    await page.getByRole("switch", { name: "Password protection" }).click();
    const prompt = page.locator("[data-password-prompt]");
    await prompt.getByLabel("New passphrase").fill(PASSPHRASE);
    await prompt.getByLabel("Repeat passphrase").fill(PASSPHRASE);
    await Promise.all([page.waitForEvent("load"), prompt.getByRole("button", { name: "Continue" }).click()]);
    await settled(page);
    await page.getByLabel("Passphrase", { exact: true }).fill(PASSPHRASE);
    await page.getByRole("button", { name: "Unlock your space" }).click();
    await workspaceShown(page);
    await page.evaluate(() => (location.hash = "#/notes"));
    await Promise.all([page.waitForEvent("load"), page.keyboard.press("Control+Shift+L")]);
    await settled(page);
    await page.getByLabel("Passphrase", { exact: true }).fill(PASSPHRASE);
    await page.getByRole("button", { name: "Unlock your space" }).click();
    await workspaceShown(page);
    await page.getByRole("button", { name: `Unpin tab ${titles[1]}`, exact: true }).waitFor();
    assert.deepEqual(await tabTitles(page, "Note tabs"), [`•${titles[1]}`]);
    await page.waitForFunction((title) => document.querySelector('[data-pane="1"] .pane-path')?.textContent === title, titles[1]);

    // The entry's own actions menu starts with the pane's items.
    await pane(page, 1).getByRole("button", { name: "Entry actions" }).click();
    const entryMenu = page.getByRole("menu", { name: "Entry actions" });
    assert.deepEqual((await entryMenu.getByRole("menuitem").allTextContents()).slice(0, 2), ["Unpin tab", "Add entry pane"]);
    await entryMenu.getByRole("menuitem", { name: "Unpin tab", exact: true }).click();
    await page.getByRole("button", { name: `Pin tab ${titles[1]}`, exact: true }).waitFor();

    // Focus mode from the pane menu hides the rail, and leaves the same way.
    const rail = page.getByRole("toolbar", { name: "Journal tools" });
    await rail.waitFor();
    await (await paneMenu(page, "First", "Enter focus mode")).click();
    await rail.waitFor({ state: "detached" });
    await (await paneMenu(page, "First", "Exit focus mode")).click();
    await rail.waitFor();
  });
});
