// The item sheet in Chromium with the real core: a todo's sheet opened from the location, renamed
// (the new name kept after a reload), marked done and reopened; a reminder added through the
// "Add reminder" popover (Escape closing it alone); and the Reminders section's Done, Snooze… and
// Remove moving the focus on, with an agent's reminder accepted.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { snapshotOf } from "../../core/bench/vault/generate.mjs";
import { settled, startBrowser, storeSnapshot, workspaceShown } from "./harness.mjs";

/** A moment given as Ljubljana's wall clock in March 2026 (UTC+1). */
const ljubljana = (local) => new Date(`${local}+01:00`);

/** Two todos: one without reminders, one with two of its own and one an agent set. */
function vault() {
  const snapshot = snapshotOf({
    folders: 1, notes: 1, detailed: 0, todos: 2, events: 0, people: 1, orgs: 0, projects: 0, places: 0,
    attachments: 0, history: 0, templates: 0, views: 0, bigFolder: 0, mentions: 0,
  });
  const [plain, reminded] = snapshot.recs.filter((record) => record.id.startsWith("todo:"));
  for (const record of [plain, reminded]) {
    record.task = { status: "todo", done: null, day: "2026-03-12" };
    delete record.links;
    delete record.reminders;
  }
  plain.title = "Call the bank";
  reminded.title = "Renew the passport";
  reminded.reminders = [
    { key: "photo", at: "2026-03-11T09:00:00", label: "Photo" },
    { key: "agent", at: "2026-03-13T09:00:00", label: "Check the fee", accept: false, by: { who: "agent/claude" } },
    { key: "form", at: "2026-03-12T08:00:00", label: "Print the form" },
  ];
  return { snapshot, plain: plain.id, reminded: reminded.id };
}

const toast = (page, text) => page.locator(".toast", { hasText: text });
const sheet = (page) => page.locator(".sheet-host");
const row = (page, label) => sheet(page).locator(".reminder-row", { hasText: label });
const rowLabels = (page) => sheet(page).locator(".reminder-row-label").allTextContents();
/** The label of the row holding the focused element, or the focused element's text. */
const focused = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    const owner = element?.closest(".reminder-row");
    return owner ? `${owner.querySelector(".reminder-row-label").textContent} ${element.textContent}` : element?.textContent;
  });

describe("the item sheet", () => {
  let browser;
  let page;
  let ids;

  const openSheet = async (id) => {
    await page.goto(`${browser.url}#/notes?sheet=todo/${id}`);
    await workspaceShown(page);
    await sheet(page).locator(".sheet-frame").waitFor();
  };

  before(async () => {
    browser = await startBrowser();
    page = await browser.context.newPage();
    await page.clock.install({ time: ljubljana("2026-03-10T10:00:00") });
    await page.goto(browser.url);
    await settled(page);
    await workspaceShown(page);
    const seeded = vault();
    ids = seeded;
    await storeSnapshot(page, JSON.stringify(seeded.snapshot));
    await page.reload();
    await workspaceShown(page);
  });
  after(async () => {
    await page?.close();
    assert.deepEqual(browser.pageErrors, []);
    await browser?.close();
  });

  it("opens a todo from the location, renames it for good, marks it done and reopens it", async () => {
    await openSheet(ids.plain);
    const title = sheet(page).getByRole("textbox", { name: "Title" });
    assert.equal(await title.inputValue(), "Call the bank");
    assert.equal(await sheet(page).locator(".item-sheet-subtitle").textContent(), "Todo · Thu 12. 3.");
    await title.fill("Call the bank about the loan");
    await title.press("Enter");
    await sheet(page).getByRole("button", { name: "Mark done" }).click();
    await toast(page, "Done · Call the bank about the loan").waitFor();
    // The toast sits over the sheet's corner: Ctrl+Enter runs the primary button, now "Reopen".
    await sheet(page).getByRole("button", { name: "Reopen" }).waitFor();
    await page.keyboard.press("Control+Enter");
    await toast(page, "Reopened Call the bank about the loan").waitFor();

    await page.reload();
    await workspaceShown(page);
    await sheet(page).locator(".sheet-frame").waitFor();
    assert.equal(await sheet(page).getByRole("textbox", { name: "Title" }).inputValue(), "Call the bank about the loan");
    assert.equal(await sheet(page).getByRole("button", { name: "Mark done" }).count(), 1);
  });

  it("adds a reminder through the popover: ↓ to Next Monday, a label, Enter", async () => {
    await openSheet(ids.plain);
    const opener = sheet(page).getByRole("button", { name: "+ Reminder" });
    const popover = page.getByRole("dialog", { name: "Add reminder" });
    await opener.click();
    await popover.waitFor();
    await page.keyboard.press("Escape");
    await popover.waitFor({ state: "detached" });
    assert.equal(await focused(page), "+ Reminder");
    assert.equal(await sheet(page).locator(".sheet-frame").count(), 1);

    await opener.click();
    await popover.getByRole("textbox", { name: "What about? (optional)" }).fill("Papers");
    assert.equal(await popover.locator('[aria-selected="true"] .picker-label').textContent(), "Tomorrow 09:00");
    await page.keyboard.press("ArrowDown");
    assert.equal(await popover.locator('[aria-selected="true"] .picker-label').textContent(), "Next Monday 09:00");
    await page.keyboard.press("Enter");
    await toast(page, "Added a reminder · Mon 16. 3. 09:00 · Papers").waitFor();
    await popover.waitFor({ state: "detached" });
    assert.deepEqual(await rowLabels(page), ["Papers"]);
    assert.equal(await row(page, "Papers").locator(".reminder-row-line").textContent(), "Mon 16. 3. 09:00");
    assert.equal(await sheet(page).getByRole("button", { name: "+ Reminder" }).count(), 0);
  });

  it("handles the Reminders rows: Done and Remove move the focus on, Snooze… puts one off, an agent's is accepted", async () => {
    await openSheet(ids.reminded);
    assert.deepEqual(await rowLabels(page), ["Photo", "Print the form", "Check the fee"]);
    assert.equal(await sheet(page).locator(".reminder-section-count").textContent(), "3");
    assert.match(await row(page, "Check the fee").textContent(), /by claude · the reminder waits for you/);

    await row(page, "Photo").getByRole("button", { name: "Done", exact: true }).click();
    await toast(page, "Done · Photo").waitFor();
    assert.deepEqual(await rowLabels(page), ["Print the form", "Check the fee"]);
    assert.equal(await focused(page), "Print the form Done");

    await row(page, "Print the form").getByRole("button", { name: "Snooze…" }).click();
    await page.getByRole("menu", { name: "Snooze" }).getByRole("menuitem", { name: "Next week" }).click();
    await toast(page, "Snoozed until Mon 16. 3. 09:00").waitFor();
    assert.deepEqual(await rowLabels(page), ["Check the fee", "Print the form"]);

    await row(page, "Check the fee").getByRole("button", { name: "Accept reminder" }).click();
    await row(page, "Check the fee").getByRole("button", { name: "Accept reminder" }).waitFor({ state: "detached" });
    assert.doesNotMatch(await row(page, "Check the fee").textContent(), /by claude/);

    await row(page, "Check the fee").getByRole("button", { name: "Reminder", exact: true }).click();
    await page.getByRole("menu", { name: "Reminder" }).getByRole("menuitem", { name: "Remove" }).click();
    await toast(page, "Removed the reminder").waitFor();
    assert.equal(await focused(page), "Print the form Done");
    // A removal right after another is taken for a double press.
    await page.clock.fastForward(600);
    await row(page, "Print the form").getByRole("button", { name: "Reminder", exact: true }).click();
    await page.getByRole("menu", { name: "Reminder" }).getByRole("menuitem", { name: "Remove" }).click();
    await sheet(page).locator(".reminder-row").first().waitFor({ state: "detached" });
    assert.equal(await sheet(page).getByRole("button", { name: "+ Reminder" }).count(), 1);
  });
});
