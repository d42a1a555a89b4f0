// Reminders in Chromium with the real core, in a device zone far from Ljubljana and with the
// page's clock under the test's control: a reminder fires when Ljubljana's wall clock reaches
// it, with a notification (recorded by a stand-in) and a banner; one missed while the app was
// closed is caught up as late; a snoozed one comes back the next evening; a hidden window shows
// its banners when it is shown again; three banners at most are shown; and a weekly todo done
// from its banner comes back the next week.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { vaultWithTodos } from "../vault-seed.mjs";
import { controllableVisibility, settled, startBrowser, storeSnapshot, workspaceShown } from "./harness.mjs";

/** A moment given as Ljubljana's wall clock in March 2026 (UTC+1). */
const ljubljana = (local) => new Date(`${local}+01:00`);

/** The notifications the page made, recorded by a stand-in with permission granted. */
function recordNotifications() {
  window.__notifications = [];
  window.Notification = class {
    static permission = "granted";
    static requestPermission() {
      return Promise.resolve("granted");
    }
    constructor(title, options = {}) {
      this.title = title;
      this.tag = options.tag;
      window.__notifications.push({ title, tag: options.tag });
    }
    close() {}
  };
}

/**
 * A page in New York's zone recording notifications. The clock belongs to the browser context:
 * `start` installs it at that moment, otherwise the page shares the clock already installed.
 */
async function newPage(browser, start, { hidden = false } = {}) {
  const page = await browser.context.newPage();
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send("Emulation.setTimezoneOverride", { timezoneId: "America/New_York" });
  if (start) await page.clock.install({ time: start });
  await page.addInitScript(recordNotifications);
  if (hidden) await page.addInitScript(controllableVisibility, "visible");
  await page.goto(browser.url);
  await settled(page);
  return page;
}

/** Stores `snapshot` as the vault and opens it. */
async function openVault(page, snapshot) {
  await workspaceShown(page);
  await storeSnapshot(page, JSON.stringify(snapshot));
  await page.reload();
  await workspaceShown(page);
}

/** Lets the page's clock run on by whole seconds, one check at a time. */
async function tick(page, seconds = 2) {
  for (let second = 0; second < seconds; second += 1) await page.clock.runFor(1000);
}

/** Stops the page's clock at `local` and lets two seconds of checks run from there. */
async function reach(page, local) {
  await page.clock.pauseAt(ljubljana(local));
  await tick(page);
}

const banners = (page) => page.locator(".reminder-banner");
const bannerTitles = (page) => page.locator(".reminder-title").allTextContents();
const notifications = (page) => page.evaluate(() => window.__notifications);
const toast = (page, text) => page.locator(".toast", { hasText: text });

describe("reminders in one window", () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser();
    page = await newPage(browser, ljubljana("2026-03-10T08:50:00"));
    await openVault(
      page,
      vaultWithTodos([
        { title: "Call the bank", at: "2026-03-10T09:00:00" },
        ...["Water the plants", "Post the letter", "Feed the cat", "Book the dentist"].map((title) => ({ title, at: "2026-03-10T09:30:00" })),
        { title: "Pay the rent", at: "2026-03-10T19:00:00" },
      ]),
    );
  });
  after(async () => {
    await page?.close();
    assert.deepEqual(browser.pageErrors, []);
    await browser?.close();
  });

  it("fires at 09:00 in Ljubljana with a notification that tells nothing private and a banner; Alt+D completes the todo", async () => {
    await reach(page, "2026-03-10T08:59:57");
    assert.equal(await banners(page).count(), 0);
    await tick(page);
    await banners(page).first().waitFor();
    assert.deepEqual(await notifications(page), [{ title: "Reminder · 09:00", tag: "todo:00000#r1" }]);
    assert.deepEqual(await bannerTitles(page), ["Call the bank"]);
    assert.equal(await banners(page).locator(".reminder-meta").textContent(), "Reminder · 09:00");

    await page.keyboard.press("Alt+d");
    await toast(page, "Done · Call the bank").waitFor();
    await banners(page).first().waitFor({ state: "detached" });
  });

  it("shows three banners of four firings, the newest last", async () => {
    await reach(page, "2026-03-10T09:30:00");
    await page.waitForFunction(() => window.__notifications.length === 5, null, { polling: 100 });
    await page.waitForFunction(() => document.querySelectorAll(".reminder-banner").length === 3, null, { polling: 100 });
    assert.equal(new Set(await bannerTitles(page)).size, 3);
    await banners(page).last().getByRole("button", { name: "Dismiss" }).click();
    assert.equal(await banners(page).count(), 2);
    // The banner now newest joins the overlay stack once the page has drawn it.
    await tick(page, 1);
    await page.keyboard.press("Escape");
    await tick(page, 1);
    await page.keyboard.press("Escape");
    assert.equal(await banners(page).count(), 0);
  });

  it("snoozes to this evening at 19:00, which is tomorrow at 18:00, and fires again then", async () => {
    await reach(page, "2026-03-10T19:00:00");
    await banners(page).first().waitFor();
    assert.deepEqual(await bannerTitles(page), ["Pay the rent"]);
    await banners(page).getByRole("button", { name: "Snooze…" }).click();
    const menu = page.getByRole("menu", { name: "Snooze" });
    await menu.getByRole("menuitem", { name: "This evening" }).click();
    await toast(page, "Snoozed until").waitFor();
    assert.match(await toast(page, "Snoozed until").textContent(), /11\. 3\. 18:00/);
    await banners(page).first().waitFor({ state: "detached" });

    await reach(page, "2026-03-11T17:59:57");
    assert.equal(await banners(page).count(), 0);
    await tick(page);
    await banners(page).first().waitFor();
    assert.equal(await banners(page).locator(".reminder-meta").textContent(), "Reminder · 18:00");
  });
});

describe("reminders missed while the app was closed", () => {
  let browser;

  before(async () => {
    browser = await startBrowser();
  });
  after(async () => {
    assert.deepEqual(browser.pageErrors, []);
    await browser?.close();
  });

  it("fire when it is opened again and say they are late", async () => {
    const first = await newPage(browser, ljubljana("2026-03-10T08:55:00"));
    await openVault(first, vaultWithTodos([{ title: "Call the bank", at: "2026-03-10T09:00:00" }]));
    await first.close();

    const later = await newPage(browser, ljubljana("2026-03-10T09:07:00"));
    await workspaceShown(later);
    await banners(later).first().waitFor();
    assert.equal(await banners(later).locator(".reminder-meta").textContent(), "Reminder · 09:00 (late)");
    assert.deepEqual(await notifications(later), [{ title: "Reminder · 09:00", tag: "todo:00000#r1" }]);
    await later.close();
  });
});

describe("reminders in a hidden window", () => {
  let browser;

  before(async () => {
    browser = await startBrowser();
  });
  after(async () => {
    assert.deepEqual(browser.pageErrors, []);
    await browser?.close();
  });

  it("notify at once and show their banners when the window is shown again", async () => {
    const hidden = await newPage(browser, ljubljana("2026-03-10T08:50:00"), { hidden: true });
    await openVault(
      hidden,
      vaultWithTodos([
        { title: "Call the bank", at: "2026-03-10T09:00:00" },
        { title: "Water the plants", at: "2026-03-10T09:00:00" },
      ]),
    );
    await hidden.evaluate(() => window.__setVisibility("hidden"));
    await reach(hidden, "2026-03-10T09:00:00");
    await hidden.waitForFunction(() => window.__notifications.length === 2, null, { polling: 100 });
    await tick(hidden);
    assert.equal(await banners(hidden).count(), 0);

    await hidden.evaluate(() => window.__setVisibility("visible"));
    await hidden.waitForFunction(() => document.querySelectorAll(".reminder-banner").length === 2, null, { polling: 100 });
    assert.deepEqual(await bannerTitles(hidden), ["Call the bank", "Water the plants"]);
    await hidden.close();
  });
});

describe("a weekly todo", () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser();
    page = await newPage(browser, ljubljana("2026-03-10T08:50:00"));
    const snapshot = vaultWithTodos([{ title: "Water the plants", at: "2026-03-10T09:00:00" }]);
    const todo = snapshot.recs.find((record) => record.id.startsWith("todo:"));
    todo.task.repeat = "weekly";
    // Reminds at the start of its day (09:00), so the next occurrence reminds as well.
    todo.reminders = [{ key: "r1", offset: 0 }];
    await openVault(page, snapshot);
  });
  after(async () => {
    await page?.close();
    assert.deepEqual(browser.pageErrors, []);
    await browser?.close();
  });

  it("done from its banner comes back a week later with its reminder", async () => {
    await reach(page, "2026-03-10T09:00:00");
    await banners(page).first().waitFor();
    await banners(page).getByRole("button", { name: "Done" }).click();
    await toast(page, "Done · Water the plants").waitFor();
    await banners(page).first().waitFor({ state: "detached" });

    await reach(page, "2026-03-17T08:59:57");
    assert.equal(await banners(page).count(), 0);
    // The checks run on the page's clock: let it run on second by second until the banner shows.
    for (let second = 0; second < 10 && (await banners(page).count()) === 0; second += 1) await tick(page, 1);
    await banners(page).first().waitFor();
    assert.deepEqual(await bannerTitles(page), ["Water the plants"]);
    assert.equal(await banners(page).locator(".reminder-meta").textContent(), "Reminder · 09:00");
  });
});
