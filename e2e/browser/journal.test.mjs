import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { after, before, describe, it } from "node:test";
import { settled, startBrowser } from "./harness.mjs";

/** Today in the application's zone. */
function today() {
  return new Intl.DateTimeFormat("en-CA", { timeZone: "Europe/Ljubljana" }).format(new Date());
}

/** Another day of the same week (Monday to Sunday) as `day`. */
function otherDayOfTheWeek(day) {
  const date = new Date(`${day}T12:00:00Z`);
  date.setUTCDate(date.getUTCDate() + (date.getUTCDay() === 1 ? 1 : -1));
  return date.toISOString().slice(0, 10);
}

function mondayOf(day) {
  const date = new Date(`${day}T12:00:00Z`);
  date.setUTCDate(date.getUTCDate() - ((date.getUTCDay() + 6) % 7));
  return date.toISOString().slice(0, 10);
}

function journalText(page) {
  return page.getByRole("textbox", { name: "Your journal" });
}

function checkInStatus(page) {
  return page.locator(".check-in-footer [role=status]");
}

/** "New entry" on the home, then the given details; waits until everything is saved. */
async function writeEntry(page, { date, mood, tags, answer, text }) {
  await page.getByRole("button", { name: "New entry", exact: true }).first().click();
  await journalText(page).waitFor();
  if (date) await page.getByLabel("Entry date").fill(date);
  if (mood) await page.getByRole("button", { name: mood, exact: true }).click();
  if (tags) await page.getByPlaceholder("Add tags…").fill(tags);
  if (answer) await page.getByLabel("What am I feeling, and what has shaped that feeling?").fill(answer);
  if (date || mood || tags || answer) await checkInStatus(page).filter({ hasText: "Saved on this device" }).waitFor();
  if (text) {
    await journalText(page).click();
    await page.keyboard.type(text);
    await page.waitForTimeout(900);
  }
}

async function backHome(page) {
  await page.getByRole("button", { name: "← Journal" }).click();
  await page.getByRole("heading", { name: "Your journal", level: 1 }).waitFor();
}

function timelineTitles(page) {
  return page.locator(".entry-group .entry-link strong").allTextContents();
}

describe("journal entries in the browser", () => {
  let browser;
  before(async () => {
    browser = await startBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("keeps a new entry's mood, answer and text across a reload", async () => {
    const page = await browser.openApp();
    await writeEntry(page, { mood: "Calm", answer: "Rested after a long walk", text: "The river was high today." });
    await page.reload();
    await settled(page);
    await journalText(page).waitFor();
    assert.equal(await page.getByRole("button", { name: "Calm", exact: true }).getAttribute("aria-pressed"), "true");
    assert.equal(await page.getByLabel("What am I feeling, and what has shaped that feeling?").inputValue(), "Rested after a long walk");
    assert.equal(await journalText(page).textContent(), "The river was high today.");
    assert.equal(await page.getByLabel("Title").inputValue(), today());
    assert.deepEqual(browser.pageErrors, []);
    await page.close();
  });

  it("saves the text and the details when leaving the entry before the autosave", async () => {
    const page = await browser.openApp();
    await page.getByRole("button", { name: "New entry", exact: true }).first().click();
    await journalText(page).waitFor();
    await page.getByLabel("Title").fill("Left in a hurry");
    await page.getByRole("button", { name: "Difficult", exact: true }).click();
    await journalText(page).click();
    await page.keyboard.type("Quick words.");
    await page.getByRole("button", { name: "← Journal" }).click();
    await page.getByRole("heading", { name: "Your journal", level: 1 }).waitFor();
    await page.locator(".entry-link").filter({ hasText: "Left in a hurry" }).click();
    await journalText(page).waitFor();
    assert.equal(await journalText(page).textContent(), "Quick words.");
    assert.equal(await page.getByRole("button", { name: "Difficult", exact: true }).getAttribute("aria-pressed"), "true");
    await page.close();
  });

  it("keeps questions with their answers, offers other questions and the user's prompt sets", async () => {
    const page = await browser.openApp();
    await page.getByRole("button", { name: "New entry", exact: true }).first().click();
    await journalText(page).waitFor();
    const questions = page.locator(".question label");
    await page.locator(".question").nth(1).getByRole("button", { name: "Try another question" }).click();
    assert.match(await questions.nth(1).textContent(), /What is asking for my attention right now\?$/);

    await page.getByLabel("Reflection").selectOption("evening");
    assert.match(await questions.nth(0).textContent(), /What stayed with me from today\?$/);

    await page.getByRole("button", { name: "Create a prompt set" }).click();
    await page.getByLabel("Set name").fill("Gentle");
    await page.getByLabel("Question 3").fill("");
    await page.getByRole("button", { name: "Save and use questions" }).click();
    await page.locator(".prompt-sets .alert-line").filter({ hasText: "Write three questions of 1–200 characters each." }).waitFor();
    await page.getByLabel("Question 3").fill("What can wait until tomorrow?");
    await page.getByRole("button", { name: "Save and use questions" }).click();
    await page.getByRole("button", { name: "Gentle", exact: true }).waitFor();
    assert.match(await questions.nth(2).textContent(), /What can wait until tomorrow\?$/);
    assert.equal(await page.getByLabel("Reflection").inputValue(), "daily");

    await page.getByLabel("What stayed with me from today?").fill("The walk home");
    await checkInStatus(page).filter({ hasText: "Saved on this device" }).waitFor();
    assert.equal(await page.getByLabel("Reflection").isDisabled(), true);
    await page.getByText("Questions stay attached to their answers. Choose a different reflection in a new entry.").waitFor();
    assert.equal(await page.locator(".question").nth(0).getByRole("button", { name: "Try another question" }).count(), 0);

    const title = await page.getByLabel("Title").inputValue();
    await page.getByLabel("Title").fill("   ");
    await page.getByLabel("Title").press("Enter");
    await page.locator(".entry-title [role=alert]").filter({ hasText: "Give this note a title" }).waitFor();
    await page.getByLabel("Title").press("Escape");
    assert.equal(await page.getByLabel("Title").inputValue(), title);
    await page.close();
  });

  it("refuses a check-in over 4000 characters in place and keeps the answers", async () => {
    const page = await browser.openApp();
    await page.getByRole("button", { name: "New entry", exact: true }).first().click();
    await journalText(page).waitFor();
    // Quotes take two characters each in the stored JSON text.
    const answers = page.locator(".question textarea");
    for (let slot = 0; slot < 3; slot += 1) await answers.nth(slot).fill('"'.repeat(800));
    await page
      .locator(".check-in .alert-line")
      .filter({
        hasText: /^This check-in is too long to save\. Shorten an answer or move more writing into the journal below\. Your draft is still here\.$/,
      })
      .waitFor();
    assert.equal((await answers.nth(2).inputValue()).length, 800);
    await answers.nth(2).fill("Short again");
    await checkInStatus(page).filter({ hasText: "Saved on this device" }).waitFor();
    assert.equal(await page.locator(".check-in .alert-line").count(), 0);
    await page.close();
  });

  // Until this window adopts the other window's save, the vault itself refuses the stale write;
  // after adopting it, the stale base does. Either way the draft stays on screen.
  const STALE_REFUSAL = /(This note changed while you were editing\. Your draft is still available\.|Another window changed this vault\. Lock and unlock to reload it\.)$/;
  const STALE_DETAILS = /^(These details changed in another window\.|Another window changed this vault\. Lock and unlock to reload it\.) Your draft is still here\.$/;

  /** A second page showing the first page's entry. */
  async function secondPage(address) {
    const second = await browser.context.newPage();
    await second.goto(address);
    await settled(second);
    await journalText(second).waitFor();
    return second;
  }

  // Typing with pauses shorter than the autosave delay keeps a page's draft unsaved while the
  // other page saves.
  const SLOWLY = { delay: 120 };

  it("refuses a stale text save from a second page and keeps its draft", async () => {
    const first = await browser.openApp();
    let second;
    try {
      await writeEntry(first, { text: "Shared start." });
      second = await secondPage(first.url());
      assert.equal(await journalText(second).textContent(), "Shared start.");
      await journalText(second).click();
      await second.keyboard.press("End");
      await journalText(first).click();
      await first.keyboard.press("End");
      await first.keyboard.type(" First wins.");
      await Promise.all([
        second.keyboard.type(" Second draft.", SLOWLY),
        first.keyboard.press("Control+Enter"),
      ]);
      const error = second.locator(".editor-error");
      await error.filter({ hasText: "Not saved. Your text is still here." }).waitFor();
      assert.match(await error.textContent(), STALE_REFUSAL);
      assert.equal(await journalText(second).textContent(), "Shared start. Second draft.");
      assert.equal(await first.locator(".editor-error").count(), 0);
    } finally {
      await second?.close();
      await first.close();
    }
  });

  it("shows a stale details save in place and keeps the form's values", async () => {
    const first = await browser.openApp();
    let second;
    try {
      await writeEntry(first, { mood: "Bright" });
      second = await secondPage(first.url());
      await second.getByRole("button", { name: "Low", exact: true }).click();
      await Promise.all([
        second.getByPlaceholder("Add tags…").pressSequentially("evening, rain", SLOWLY),
        first.getByRole("button", { name: "Mixed", exact: true }).click(),
      ]);
      await checkInStatus(first).filter({ hasText: "Saved on this device" }).waitFor();
      await second.locator(".check-in .alert-line").filter({ hasText: STALE_DETAILS }).waitFor();
      assert.equal(await second.getByRole("button", { name: "Low", exact: true }).getAttribute("aria-pressed"), "true");
      assert.equal(await second.getByPlaceholder("Add tags…").inputValue(), "evening, rain");
      await second.getByRole("button", { name: "Discard detail changes" }).click();
      assert.equal(await second.getByRole("button", { name: "Low", exact: true }).getAttribute("aria-pressed"), "false");
    } finally {
      await second?.close();
      await first.close();
    }
  });

  it("narrows the timeline by filters and by a day of the calendar, and reviews the week's moods and tags", async () => {
    const page = await browser.openApp();
    const day = today();
    const otherDay = otherDayOfTheWeek(day);
    await writeEntry(page, { mood: "Calm", tags: "Garden, tea", text: "Planted the beans." });
    await page.getByLabel("Title").fill("Garden day");
    await page.getByLabel("Title").press("Enter");
    await backHome(page);
    await writeEntry(page, { date: otherDay, mood: "Low", tags: "work", text: "Deadline week." });
    await page.getByLabel("Title").fill("Office");
    await page.getByLabel("Title").press("Enter");
    await backHome(page);

    const titles = await timelineTitles(page);
    assert.ok(titles.includes("Garden day") && titles.includes("Office"));

    await page.getByLabel("Mood").selectOption("Low");
    assert.deepEqual(await timelineTitles(page), ["Office"]);
    await page.getByRole("button", { name: "Clear filters" }).click();
    await page.getByLabel("Tag").selectOption("tea");
    assert.deepEqual(await timelineTitles(page), ["Garden day"]);
    await page.getByRole("button", { name: "Clear filters" }).click();
    await page.getByRole("searchbox", { name: "Search journal…" }).fill("beans");
    assert.deepEqual(await timelineTitles(page), ["Garden day"]);
    await page.getByRole("button", { name: "Clear filters" }).click();

    const todayCell = page.getByRole("button", { name: new RegExp(`^${day}, \\d+ entr(y|ies)$`) });
    await todayCell.focus();
    await page.keyboard.press("ArrowDown");
    const weekLater = new Date(`${day}T12:00:00Z`);
    weekLater.setUTCDate(weekLater.getUTCDate() + 7);
    assert.match(await page.evaluate(() => document.activeElement.getAttribute("aria-label")), new RegExp(`^${weekLater.toISOString().slice(0, 10)}, `));
    await page.keyboard.press("ArrowUp");
    assert.match(await page.evaluate(() => document.activeElement.getAttribute("aria-label")), new RegExp(`^${day}, `));

    const otherCell = page.getByRole("button", { name: new RegExp(`^${otherDay}, \\d+ entr(y|ies)$`) });
    assert.notEqual(await otherCell.locator(".dot").count(), 0);
    await otherCell.click();
    assert.deepEqual(await timelineTitles(page), ["Office"]);
    await otherCell.click();
    assert.ok((await timelineTitles(page)).includes("Garden day"));

    await page.getByRole("button", { name: "Review", exact: true }).click();
    await page.getByRole("heading", { name: "Look back, gently" }).waitFor();
    assert.equal(await page.getByRole("button", { name: "Weekly", exact: true }).getAttribute("aria-pressed"), "true");
    assert.equal(await page.locator(".review-counts").textContent(), `${await page.locator(".review-counts strong").first().textContent()} entries 2 days with writing`);
    const moods = page.getByRole("list", { name: "Moods you recorded" });
    assert.match(await moods.textContent(), /Calm · \d+/);
    assert.match(await moods.textContent(), /Low · 1/);
    const tags = page.getByRole("list", { name: "Tags you returned to" });
    assert.match(await tags.textContent(), /Garden · 1/);

    await page.getByRole("button", { name: "Write weekly reflection" }).click();
    await journalText(page).waitFor();
    assert.equal(await page.getByLabel("Title").inputValue(), `Weekly review · ${mondayOf(day)}`);
    assert.equal(await page.locator(".check-in-label").textContent(), "Weekly review");
    const review = page.url();
    await backHome(page);
    await page.getByRole("button", { name: "Write weekly reflection" }).click();
    await journalText(page).waitFor();
    assert.equal(page.url(), review);
    await backHome(page);

    await page.getByRole("list", { name: "Tags you returned to" }).getByRole("button", { name: "work · 1" }).click();
    assert.deepEqual(await timelineTitles(page), ["Office"]);
    await page.close();
  });

  it("archives an entry out of the timeline and restores it", async () => {
    const page = await browser.openApp();
    await writeEntry(page, { text: "To be put away." });
    await page.getByLabel("Title").fill("Put away");
    await page.getByLabel("Title").press("Enter");
    await page.getByRole("button", { name: "Archive entry" }).click();
    await page.locator(".toast").filter({ hasText: "Archived Put away" }).waitFor();
    assert.ok(!(await timelineTitles(page)).includes("Put away"));
    await page.getByRole("button", { name: "Archived", exact: true }).click();
    await page.getByRole("heading", { name: "Archived entries" }).waitFor();
    await page.getByRole("button", { name: "Restore Put away" }).click();
    await page.getByRole("heading", { name: "No archived entries" }).waitFor();
    await page.getByRole("button", { name: "Timeline", exact: true }).click();
    assert.ok((await timelineTitles(page)).includes("Put away"));
    await page.close();
  });

  it("rediscovers entries of this day in earlier years once switched on", async () => {
    const page = await browser.openApp();
    const day = today();
    const yearAgo = `${Number(day.slice(0, 4)) - 1}${day.slice(4)}`;
    await writeEntry(page, { date: yearAgo, text: "A year ago by the sea." });
    await page.getByLabel("Title").fill("By the sea");
    await page.getByLabel("Title").press("Enter");
    await backHome(page);
    const rediscovery = page.getByRole("region", { name: "Optional rediscovery" });
    const toggle = rediscovery.getByRole("switch", { name: "Show entries from this day in earlier years" });
    assert.equal(await toggle.isChecked(), false);
    assert.equal(await rediscovery.locator(".entry-link").count(), 0);
    await toggle.check();
    await rediscovery.getByText(/^\d+ matching entr(y|ies)$/).waitFor();
    await rediscovery.locator(".entry-link").filter({ hasText: `${yearAgo} · By the sea` }).waitFor();
    await page.waitForTimeout(500);
    await page.reload();
    await settled(page);
    const again = page.getByRole("region", { name: "Optional rediscovery" });
    assert.equal(await again.getByRole("switch").isChecked(), true);
    await again.locator(".entry-link").filter({ hasText: "By the sea" }).click();
    await journalText(page).waitFor();
    assert.equal(await journalText(page).textContent(), "A year ago by the sea.");
    await backHome(page);
    await page.getByRole("switch", { name: "Show entries from this day in earlier years" }).uncheck();
    await page.close();
  });

  it("exports the filtered entries as CSV", async () => {
    const page = await browser.openApp();
    await writeEntry(page, { mood: "Bright", tags: "csv-check", answer: 'Said "yes"', text: "Line one\nLine two" });
    await backHome(page);
    await page.getByLabel("Tag").selectOption("csv-check");
    await page.getByRole("button", { name: "Export CSV" }).click();
    await page.getByRole("dialog").getByText("This exports an unencrypted CSV file. Keep the downloaded copy somewhere safe. Continue?").waitFor();
    const [download] = await Promise.all([page.waitForEvent("download"), page.getByRole("dialog").getByRole("button", { name: "Export CSV" }).click()]);
    assert.equal(download.suggestedFilename(), `wenlo-journal-${today()}.csv`);
    const text = await readFile(await download.path(), "utf8");
    const [header, row, rest] = text.split("\r\n");
    assert.equal(
      header,
      '"Title","Entry date","Mood","Tags","Reflection","Question 1","Answer 1","Question 2","Answer 2","Question 3","Answer 3","Notes"',
    );
    assert.match(row, /^"[^"]+","\d{4}-\d{2}-\d{2}","Bright","csv-check","daily","What am I feeling, and what has shaped that feeling\?","Said ""yes""",/);
    assert.ok(row.endsWith('"Line one\nLine two"'));
    assert.equal(rest, "");

    await page.getByRole("button", { name: "Export readable entries" }).click();
    await page
      .getByRole("dialog")
      .getByText("Download 1 currently filtered entries as unencrypted text, including their exact questions, answers and notes?")
      .waitFor();
    const [readable] = await Promise.all([page.waitForEvent("download"), page.getByRole("dialog").getByRole("button", { name: "Export journal text" }).click()]);
    assert.equal(readable.suggestedFilename(), `wenlo-journal-${today()}.txt`);
    const lines = (await readFile(await readable.path(), "utf8")).split("\n");
    assert.deepEqual(lines.slice(1, 7), [`Date: ${today()}`, "Mood: Bright", "Tags: csv-check", "Reflection: Daily", "", "What am I feeling, and what has shaped that feeling?"]);
    assert.equal(lines[7], 'Said "yes"');
    assert.deepEqual(lines.slice(-3), ["Line one", "Line two", ""]);
    await page.close();
  });
});
