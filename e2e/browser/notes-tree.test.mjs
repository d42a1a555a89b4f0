import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { settled, startBrowser } from "./harness.mjs";

const VAULT = "#/notes/f/notes-inbox";

/** Opens the application at a location and waits for the workspace. */
async function openAt(browser, hash) {
  const page = await browser.openApp();
  await page.evaluate((target) => (location.hash = target), hash);
  return page;
}

function folderHeading(page, title) {
  return page.getByRole("heading", { name: title, level: 1 });
}

/** The rows of the folder view, as their titles in order. */
function rowTitles(page) {
  return page.locator(".folder-entry .entry-open strong").allTextContents();
}

function row(page, title) {
  return page.locator(".folder-entry").filter({ has: page.locator("strong", { hasText: new RegExp(`^${escape(title)}$`) }) });
}

function escape(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

function toast(page, text) {
  return page.locator(".toast").filter({ hasText: text });
}

/**
 * Types into an inline create field (opening it first) and presses Enter; waits until the field
 * is cleared for the next one or shows a refusal.
 */
async function createInline(page, label, title) {
  const field = page.getByRole("textbox", { name: label });
  if ((await field.count()) === 0) await page.getByRole("button", { name: label }).click();
  await field.fill(title);
  await field.press("Enter");
  await page.waitForFunction(
    (name) => {
      const input = document.querySelector(`.inline-create input[aria-label="${name}"]`);
      return input?.value === "" || input?.parentElement?.querySelector("[role=alert]") != null;
    },
    label,
  );
}

/** A fresh folder under the Vault for one story, shown in the folder view. */
async function storyFolder(page, title) {
  await page.evaluate((target) => (location.hash = target), VAULT);
  await folderHeading(page, "Vault").waitFor();
  await createInline(page, "New folder in Vault", title);
  await row(page, title).waitFor();
  await page.keyboard.press("Escape");
  await row(page, title).locator(".entry-open").click();
  await folderHeading(page, title).waitFor();
}

/** Opens a row's actions menu and chooses one of them. */
async function rowAction(page, title, action) {
  await folderView(page).getByRole("button", { name: `Actions for ${title}`, exact: true }).click();
  await page.getByRole("menu", { name: `Actions for ${title}` }).getByRole("menuitem", { name: action }).click();
}

function dialog(page) {
  return page.getByRole("dialog");
}

/** The title, texts and buttons of the open dialog. */
async function dialogContent(page) {
  const shown = dialog(page);
  await shown.waitFor();
  return {
    title: await shown.getByRole("heading").textContent(),
    texts: await shown.locator("p").allTextContents(),
    buttons: await shown.getByRole("button").allTextContents(),
  };
}

/** The folder view in pane 1; the entries sidebar beside it lists the same notes. */
function folderView(page) {
  return page.locator(".folder-view");
}

function treeLink(page, title) {
  return page.getByRole("navigation", { name: "Notes tree" }).getByRole("link", { name: new RegExp(`^${escape(title)} \\d+$`) });
}

describe("the notes tree in the browser", () => {
  let browser;
  before(async () => {
    browser = await startBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("organises the Vault: folders, a note created twice under one name, dragging, reload and undo", async () => {
    const page = await openAt(browser, "#/notes");
    await page.getByRole("navigation", { name: "Notes tree" }).getByRole("link", { name: /^Vault/ }).click();
    await folderHeading(page, "Vault").waitFor();
    assert.equal(await page.locator(".folder-path").textContent(), "Vault");

    await createInline(page, "New folder in Vault", "Recipes");
    await row(page, "Recipes").waitFor();
    await createInline(page, "New folder in Vault", "recipes");
    await page.locator(".inline-create [role=alert]").filter({ hasText: "A folder called recipes exists here." }).waitFor();
    await page.getByRole("textbox", { name: "New folder in Vault" }).press("Escape");

    await createInline(page, "New entry in Vault", "Soup ideas");
    await row(page, "Soup ideas").waitFor();
    await createInline(page, "New entry in Vault", "Soup ideas");
    const refusal = page.locator(".inline-create [role=alert]");
    await refusal.filter({ hasText: "A note called Soup ideas exists · ↵ creates ‘Soup ideas · Vault’" }).waitFor();
    await page.getByRole("textbox", { name: "New entry in Vault" }).press("Enter");
    await row(page, "Soup ideas · Vault").waitFor();
    assert.equal(await refusal.count(), 0);
    assert.equal(await page.getByRole("textbox", { name: "New entry in Vault" }).inputValue(), "");
    await page.getByRole("textbox", { name: "New entry in Vault" }).press("Escape");

    // Folders come first; a note dragged onto the top edge of the note above it takes its place.
    const titles = await rowTitles(page);
    assert.ok(titles.indexOf("Recipes") < Math.min(titles.indexOf("Soup ideas"), titles.indexOf("Soup ideas · Vault")));
    const [upper, lower] = titles.filter((title) => title.startsWith("Soup ideas"));
    await row(page, lower).dragTo(row(page, upper), { targetPosition: { x: 40, y: 2 } });
    await toast(page, `Reorganized ${lower}`).waitFor();
    const reordered = await rowTitles(page);
    assert.equal(reordered.indexOf(lower) + 1, reordered.indexOf(upper));

    // Dropped onto the middle of a folder row, a note goes into that folder.
    const folderRow = row(page, "Recipes");
    const box = await folderRow.boundingBox();
    await row(page, "Soup ideas · Vault").dragTo(folderRow, { targetPosition: { x: 40, y: box.height / 2 } });
    await row(page, "Soup ideas · Vault").waitFor({ state: "detached" });
    assert.equal(await folderRow.locator(".entry-meta").textContent(), "1");

    // Alt Shift ↑ moves the focused row one place up.
    await row(page, "Soup ideas").locator(".entry-open").focus();
    const beforeKey = await rowTitles(page);
    await page.keyboard.press("Alt+Shift+ArrowUp");
    await toast(page, "Reorganized Soup ideas").nth(1).waitFor();
    const afterKey = await rowTitles(page);
    assert.equal(afterKey.indexOf("Soup ideas"), beforeKey.indexOf("Soup ideas") - 1);
    assert.equal(await page.evaluate(() => document.activeElement?.closest(".folder-entry")?.textContent?.includes("Soup ideas")), true);

    // Undo puts the row back; the order kept in the vault survives a reload.
    // A click on the top bar leaves the row, away from every control.
    await page.locator(".workspace-bar").click({ position: { x: 600, y: 5 } });
    await page.keyboard.press("Control+Z");
    await toast(page, /^Undone/).waitFor();
    assert.deepEqual(await rowTitles(page), beforeKey);
    await page.reload();
    await settled(page);
    await folderHeading(page, "Vault").waitFor();
    assert.deepEqual(await rowTitles(page), beforeKey);

    // Ctrl Enter creates and opens the note, ready for its text.
    await page.getByRole("button", { name: "New entry in Vault" }).click();
    await page.getByRole("textbox", { name: "New entry in Vault" }).fill("Bread notes");
    await page.getByRole("textbox", { name: "New entry in Vault" }).press("Control+Enter");
    await page.waitForURL(/#\/notes\/bread-notes$/);
    await page.getByRole("textbox", { name: "Your journal" }).waitFor();
    assert.equal(await page.getByLabel("Title").inputValue(), "Bread notes");
    await page.keyboard.type("Rye and spelt.");
    assert.match(await page.getByRole("textbox", { name: "Your journal" }).textContent(), /Rye and spelt\.$/);
    assert.deepEqual(browser.pageErrors, []);
    await page.close();
  });

  it("keeps folders open or closed in the tree across a reload, marks the current one, and shows Wiki folders read-only", async () => {
    const page = await openAt(browser, "#/notes");
    await storyFolder(page, "Garden");
    await createInline(page, "New folder in Garden", "Seeds");
    await row(page, "Seeds").waitFor();
    const tree = page.getByRole("navigation", { name: "Notes tree" });
    assert.equal(await tree.getByRole("link", { name: /^Garden/ }).getAttribute("aria-current"), "page");
    assert.equal(await tree.getByRole("link", { name: /^Seeds/ }).count(), 0);
    await tree.getByRole("button", { name: "Expand Garden" }).click();
    await tree.getByRole("link", { name: /^Seeds/ }).waitFor();
    await page.reload();
    await settled(page);
    await tree.getByRole("link", { name: /^Seeds/ }).click();
    await folderHeading(page, "Seeds").waitFor();
    assert.equal(await page.locator(".folder-path").textContent(), "Vault › Garden › Seeds");
    assert.equal(await tree.getByRole("link", { name: /^Seeds/ }).getAttribute("aria-current"), "page");
    await tree.getByRole("button", { name: "Collapse Garden" }).click();
    assert.equal(await tree.getByRole("link", { name: /^Seeds/ }).count(), 0);

    // A Wiki folder is shown, not reorganised: no selection, no dragging, nothing created here.
    await page.evaluate(() => (location.hash = "#/wiki/f/wiki-people"));
    await folderHeading(page, "People").waitFor();
    assert.ok((await page.locator(".folder-entry").count()) > 0);
    assert.equal(await page.getByRole("checkbox").count(), 0);
    assert.equal(await page.locator(".folder-entry[draggable=true]").count(), 0);
    assert.equal(await page.locator(".inline-create").count(), 0);
    await page.close();
  });
  it("moves a note with the folder picker, its list filtered by path", async () => {
    const page = await openAt(browser, "#/notes");
    await storyFolder(page, "Travel");
    await createInline(page, "New folder in Travel", "Trips");
    await createInline(page, "New folder in Travel", "Maps");
    await createInline(page, "New entry in Travel", "Packing list");
    await row(page, "Packing list").waitFor();
    await page.keyboard.press("Escape");

    await rowAction(page, "Packing list", "Move to…");
    const picker = page.getByRole("listbox", { name: 'Move "Packing list" to…' });
    await picker.waitFor();
    const current = picker.getByRole("option", { selected: true });
    assert.equal(await current.textContent(), "Travel✓");
    assert.equal(await current.getAttribute("aria-disabled"), "true");
    const choices = await picker.locator("[role=option][aria-selected=false]").allTextContents();
    for (const title of ["Vault", "Trips", "Maps"]) assert.ok(choices.includes(title), `${title} in ${choices}`);
    assert.ok(!choices.includes("Travel"));

    await page.getByRole("searchbox", { name: "Search folders" }).fill("trip");
    assert.deepEqual(await picker.getByRole("option").allTextContents(), ["Vault › Travel › Trips"]);
    await page.getByRole("searchbox", { name: "Search folders" }).press("Enter");
    await toast(page, "Moved Packing list to Trips").waitFor();
    await row(page, "Packing list").waitFor({ state: "detached" });
    assert.equal(await row(page, "Trips").locator(".entry-meta").textContent(), "1");
    await row(page, "Trips").locator(".entry-open").click();
    await folderHeading(page, "Trips").waitFor();
    await row(page, "Packing list").waitFor();
    await page.close();
  });

  it("deletes a folder after saying where its contents go, undoes it, and refuses the Vault", async () => {
    const page = await openAt(browser, "#/notes");
    await storyFolder(page, "Old projects");
    await createInline(page, "New entry in Old projects", "Draft one");
    await createInline(page, "New entry in Old projects", "Draft two");
    await createInline(page, "New folder in Old projects", "Sketches");
    await row(page, "Sketches").waitFor();
    await page.keyboard.press("Escape");

    await page.getByRole("button", { name: "Folder actions" }).click();
    await page.getByRole("menuitem", { name: "Delete…" }).click();
    assert.deepEqual(await dialogContent(page), {
      title: "Delete Old projects?",
      texts: ["Its 2 notes and 1 folder move to Vault.", "Nothing is deleted except the folder."],
      buttons: ["Cancel", "Delete folder"],
    });
    await dialog(page).getByRole("button", { name: "Delete folder" }).click();
    // The deleted folder was on screen: its parent takes its place, holding what it held.
    await folderHeading(page, "Vault").waitFor();
    const deleted = toast(page, "Deleted folder Old projects");
    await deleted.waitFor();
    for (const title of ["Draft one", "Draft two", "Sketches"]) await row(page, title).waitFor();
    assert.equal(await row(page, "Old projects").count(), 0);

    // Undo brings the folder back with what it held, and shows it.
    await deleted.getByRole("button", { name: "Undo" }).click();
    await folderHeading(page, "Old projects").waitFor();
    assert.deepEqual((await rowTitles(page)).sort(), ["Draft one", "Draft two", "Sketches"]);
    await treeLink(page, "Vault").click();
    await folderHeading(page, "Vault").waitFor();
    assert.equal(await row(page, "Draft one").count(), 0);
    assert.equal(await row(page, "Old projects").locator(".entry-meta").textContent(), "2");

    await page.getByRole("button", { name: "Folder actions" }).click();
    await page.getByRole("menuitem", { name: "Delete…" }).click();
    await toast(page, "Captures land here.").waitFor();
    assert.equal(await dialog(page).count(), 0);
    await folderHeading(page, "Vault").waitFor();
    await page.close();
  });

  it("deletes a linked note only after naming the page that links to it, or archives it instead", async () => {
    const page = await openAt(browser, "#/notes");
    await storyFolder(page, "Errands");
    await createInline(page, "New entry in Errands", "Shopping");
    await createInline(page, "New entry in Errands", "Weekly plan");
    await row(page, "Weekly plan").waitFor();
    await page.keyboard.press("Escape");
    await row(page, "Weekly plan").locator(".entry-open").click();
    const text = page.getByRole("textbox", { name: "Your journal" });
    await text.click();
    await page.keyboard.press("Control+End");
    await page.keyboard.type("Buy bread, see [[Shopping]]");
    await page.keyboard.press("Control+Enter");
    await page.waitForTimeout(900);
    await page.getByRole("button", { name: "← Journal" }).click();
    await treeLink(page, "Errands").click();
    await folderHeading(page, "Errands").waitFor();

    await rowAction(page, "Shopping", "Delete…");
    assert.deepEqual(await dialogContent(page), {
      title: "Delete Shopping?",
      texts: ["1 page links here (Weekly plan); its link turns into broken links."],
      buttons: ["Archive instead", "Cancel", "Delete"],
    });
    await dialog(page).getByRole("button", { name: "Archive instead" }).click();
    await toast(page, "Archived Shopping").waitFor();
    await row(page, "Shopping").waitFor({ state: "detached" });

    // Ctrl Backspace on a focused row deletes it; nothing links here, so nothing is asked.
    await row(page, "Weekly plan").locator(".entry-open").focus();
    await page.keyboard.press("Control+Backspace");
    assert.equal(await dialog(page).count(), 0);
    await toast(page, /^Deleted/).waitFor();
    await row(page, "Weekly plan").waitFor({ state: "detached" });
    await page.close();
  });

  it("renames a focused row by its E key, offering the suggested free name, and renames folders but not the Vault", async () => {
    const page = await openAt(browser, "#/notes");
    await storyFolder(page, "Money");
    await createInline(page, "New entry in Money", "Budget");
    await createInline(page, "New entry in Money", "Budget draft");
    await row(page, "Budget draft").waitFor();
    await page.keyboard.press("Escape");

    await row(page, "Budget draft").locator(".entry-open").focus();
    await page.keyboard.press("e");
    const name = dialog(page).getByRole("textbox", { name: "Entry name" });
    assert.equal(await name.inputValue(), "Budget draft");
    assert.equal((await dialogContent(page)).title, "Rename");
    await name.fill("budget");
    await name.press("Enter");
    await dialog(page).getByText("A note called Budget exists").waitFor();
    assert.equal(await name.inputValue(), "budget");
    await dialog(page).getByRole("button", { name: "Use ‘budget · Money’" }).click();
    await toast(page, "Renamed to budget · Money").waitFor();
    await row(page, "budget · Money").waitFor();
    assert.equal(await row(page, "Budget draft").count(), 0);

    // Cancelling leaves the name as it was; the row's context menu offers the same actions.
    await row(page, "Budget").click({ button: "right" });
    await page.getByRole("menu", { name: "Actions for Budget" }).getByRole("menuitem", { name: "Rename" }).click();
    await name.fill("Something else");
    await dialog(page).getByRole("button", { name: "Cancel" }).click();
    assert.equal(await dialog(page).count(), 0);
    assert.equal(await row(page, "Budget").count(), 1);

    // A folder is renamed the same way; the Vault refuses before anything is asked.
    await page.getByRole("button", { name: "Folder actions" }).click();
    await page.getByRole("menuitem", { name: "Rename" }).click();
    const folderName = dialog(page).getByRole("textbox", { name: "Folder name" });
    assert.equal(await folderName.inputValue(), "Money");
    await folderName.fill("Money matters");
    await dialog(page).getByRole("button", { name: "Save name" }).click();
    await toast(page, "Renamed to Money matters").waitFor();
    await folderHeading(page, "Money matters").waitFor();
    await treeLink(page, "Vault").click();
    await folderHeading(page, "Vault").waitFor();
    await page.getByRole("button", { name: "Folder actions" }).click();
    await page.getByRole("menuitem", { name: "Rename" }).click();
    await toast(page, "Captures land here.").waitFor();
    assert.equal(await dialog(page).count(), 0);
    await page.close();
  });

  it("selects rows: archiving is refused with a folder selected, deleting asks and undoes", async () => {
    const page = await openAt(browser, "#/notes");
    await storyFolder(page, "Desk");
    await createInline(page, "New entry in Desk", "Alpha");
    await createInline(page, "New entry in Desk", "Beta");
    await createInline(page, "New folder in Desk", "Gamma");
    await row(page, "Gamma").waitFor();
    await page.keyboard.press("Escape");

    await folderView(page).getByRole("checkbox", { name: "Select Alpha" }).check();
    const bar = page.getByRole("toolbar", { name: "Selection" });
    await bar.getByText("1 selected").waitFor();
    assert.equal(await bar.getByRole("button", { name: "Archive selected notes" }).isEnabled(), true);
    await folderView(page).getByRole("checkbox", { name: "Select Gamma" }).check();
    await bar.getByText("2 selected").waitFor();
    const archive = bar.getByRole("button", { name: "Archive selected notes" });
    assert.equal(await archive.isDisabled(), true);
    assert.equal(await archive.getAttribute("title"), "Select notes without folders to archive.");

    await bar.getByRole("button", { name: "Delete selected items" }).click();
    assert.deepEqual(await dialogContent(page), {
      title: "Delete 2 selected items",
      texts: ["Selected notes are deleted. Unselected notes and subfolders inside deleted folders are kept in their parent folder."],
      buttons: ["Cancel", "Delete selected"],
    });
    await dialog(page).getByRole("button", { name: "Delete selected" }).click();
    const deleted = toast(page, "Deleted 2 selected items");
    await deleted.waitFor();
    assert.deepEqual(await rowTitles(page), ["Beta"]);
    assert.equal(await bar.count(), 0);

    await deleted.getByRole("button", { name: "Undo" }).click();
    await toast(page, /^Undone/).waitFor();
    // Undo shows a restored record; the folder is back where it was.
    await page.evaluate(() => (location.hash = "#/notes"));
    await treeLink(page, "Desk").click();
    await folderHeading(page, "Desk").waitFor();
    assert.deepEqual((await rowTitles(page)).sort(), ["Alpha", "Beta", "Gamma"]);

    await folderView(page).getByRole("checkbox", { name: "Select Beta" }).check();
    await folderView(page).getByRole("checkbox", { name: "Select Beta" }).press("Escape");
    assert.equal(await bar.count(), 0);
    await page.close();
  });

  it("opens today's note by the application's clock, not the device's zone", async () => {
    const page = await browser.context.newPage();
    const cdp = await browser.context.newCDPSession(page);
    await cdp.send("Emulation.setTimezoneOverride", { timezoneId: "America/Los_Angeles" });
    // 23:30 UTC: still the 10th on the device, already the 11th in Ljubljana.
    await page.clock.setFixedTime(new Date("2026-03-10T23:30:00Z"));
    await page.goto(`${browser.url}#/notes`);
    await settled(page);
    assert.equal(await page.evaluate(() => new Date().getDate()), 10);
    await page.getByRole("button", { name: "Today's note" }).click();
    await page.waitForURL(/#\/notes\/2026-03-11$/);
    const title = page.getByLabel("Title");
    await title.waitFor();
    assert.equal(await title.inputValue(), "Wed 11 Mar");
    assert.equal(await title.getAttribute("readonly"), "");

    // Again: the same note, not a second one.
    await page.getByRole("button", { name: "← Journal" }).click();
    await page.getByRole("button", { name: "Today's note" }).click();
    await page.waitForURL(/#\/notes\/2026-03-11$/);
    await title.waitFor();
    await page.getByRole("button", { name: "← Journal" }).click();
    await treeLink(page, "Vault").click();
    await folderHeading(page, "Vault").waitFor();
    assert.equal(await row(page, "Wed 11 Mar").count(), 1);
    await page.close();
  });

  it("shows a page's folder, moves it from there, archives and restores it, copies its link and deletes it", async () => {
    await browser.context.grantPermissions(["clipboard-read", "clipboard-write"]);
    const page = await openAt(browser, "#/notes");
    await storyFolder(page, "Books");
    await createInline(page, "New entry in Books", "Reading list");
    await row(page, "Reading list").waitFor();
    await page.keyboard.press("Escape");
    await row(page, "Reading list").locator(".entry-open").click();

    const header = page.locator(".page-header");
    await header.getByText("Note", { exact: true }).waitFor();
    await header.getByRole("button", { name: "Folder Vault › Books. Move to…" }).click();
    const picker = page.getByRole("listbox", { name: 'Move "Reading list" to…' });
    await picker.getByRole("option", { name: "Vault", exact: true }).click();
    await toast(page, "Moved Reading list to Vault").waitFor();
    await header.getByRole("button", { name: "Folder Vault. Move to…" }).waitFor();

    await header.getByRole("button", { name: "Entry actions" }).click();
    await page.getByRole("menu", { name: "Entry actions" }).getByRole("menuitem", { name: "Archive" }).click();
    await header.getByText(/^Archived /).waitFor();
    await header.getByRole("button", { name: "Restore" }).click();
    await toast(page, "Restored Reading list").waitFor();
    assert.equal(await header.getByText(/^Archived /).count(), 0);

    await header.getByRole("button", { name: "Entry actions" }).click();
    await page.getByRole("menuitem", { name: "Copy link" }).click();
    await toast(page, "Copied link").waitFor();
    const link = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(link, `${new URL(browser.url).origin}/${new URL(page.url()).hash}`);
    const other = await browser.context.newPage();
    await other.goto(link);
    await settled(other);
    assert.equal(await other.getByLabel("Title").inputValue(), "Reading list");
    await other.close();

    // Deleted while on screen, the page gives way to the journal.
    await header.getByRole("button", { name: "Entry actions" }).click();
    await page.getByRole("menuitem", { name: "Delete…" }).click();
    await toast(page, "Deleted Reading list").waitFor();
    await page.waitForURL(/#\/notes$/);
    await page.getByRole("heading", { name: "Your journal", level: 1 }).waitFor();
    await page.close();
  });
});
