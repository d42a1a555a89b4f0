// The note editor's tools in Chromium with the real core: format keys (by physical key) and the
// toolbar, the link form, suggestions that create people, the find bar, the chapter navigator, the
// formatting guide and the counts; the stored text is checked exactly, also after a reload.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { settled, startBrowser } from "./harness.mjs";

function journalText(page) {
  return page.getByRole("textbox", { name: "Your journal" });
}

/** The editor's whole text, read from the editor itself (live preview may hide markers on screen). */
function editorText(page) {
  return page.evaluate(() => {
    const content = [...document.querySelectorAll(".editor-host")].map((host) => host.shadowRoot?.querySelector(".cm-content")).find(Boolean);
    return content.cmTile.root.view.state.doc.toString();
  });
}

/** Waits until the editor holds exactly `text`. */
async function textIs(page, text) {
  try {
    await page.waitForFunction((wanted) => {
      const content = [...document.querySelectorAll(".editor-host")].map((host) => host.shadowRoot?.querySelector(".cm-content")).find(Boolean);
      return content?.cmTile.root.view.state.doc.toString() === wanted;
    }, text, { timeout: 5000 });
  } catch {
    assert.equal(await editorText(page), text);
  }
}

/** A new entry from the journal's home with its editor focused; answers its title. */
async function newEntry(page) {
  if (!(await page.getByRole("button", { name: "New entry", exact: true }).first().isVisible())) {
    await page.getByRole("button", { name: "← Journal" }).click();
  }
  await page.getByRole("button", { name: "New entry", exact: true }).first().click();
  await journalText(page).waitFor();
  await page.locator(".note-status").getByText("0 words", { exact: true }).waitFor();
  await journalText(page).click();
  await page.waitForFunction(() => document.activeElement?.shadowRoot?.activeElement?.classList.contains("cm-content"));
  return page.getByLabel("Title").inputValue();
}

/** Waits for the autosave (500 ms after the last keystroke) to have run. */
async function saved(page) {
  await page.waitForTimeout(900);
}

describe("the note editor's tools", () => {
  let browser;
  let page;
  before(async () => {
    browser = await startBrowser();
    page = await browser.openApp();
  });
  after(async () => {
    await page?.close();
    assert.deepEqual(browser.pageErrors, []);
    await browser?.close();
  });

  it("formats by keys, the toolbar and More formatting, and keeps the exact text across a reload", async () => {
    await newEntry(page);
    await page.keyboard.type("Garden plan\nmilk\neggs\nA quiet word");
    // Heading 2 by Ctrl+Alt+2 on the first line.
    await page.keyboard.press("Control+Home");
    await page.keyboard.press("Shift+End");
    await page.keyboard.press("Control+Alt+2");
    // Bullet list by Ctrl+Shift+8 (the key types "*": the physical key counts) on the next two lines.
    await page.keyboard.press("Control+Home");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Shift+ArrowDown");
    await page.keyboard.press("Shift+End");
    await page.keyboard.press("Control+Shift+8");
    await textIs(page, "## Garden plan\n- milk\n- eggs\nA quiet word");

    // Bold from the toolbar over the selected last word; the button then shows as pressed.
    await page.keyboard.press("Control+End");
    await page.keyboard.press("Control+Shift+ArrowLeft");
    const toolbar = page.getByRole("toolbar", { name: "Formatting" });
    await toolbar.waitFor();
    assert.equal(await toolbar.getByRole("button", { name: "Bold" }).getAttribute("aria-pressed"), "false");
    await toolbar.getByRole("button", { name: "Bold" }).click();
    await textIs(page, "## Garden plan\n- milk\n- eggs\nA quiet **word**");
    assert.equal(await toolbar.getByRole("button", { name: "Bold" }).getAttribute("aria-pressed"), "true");
    assert.equal(await toolbar.getByRole("button", { name: "H1" }).getAttribute("title"), "Heading 1 · Ctrl + Alt + 1");

    // "Quote" from "More formatting"; the focus comes back to the text.
    await toolbar.getByRole("button", { name: "More formatting" }).click();
    const menu = page.getByRole("menu", { name: "More formatting" });
    assert.deepEqual(await menu.getByRole("menuitem").locator(".menu-label").allTextContents(), [
      "Numbered list", "Quote", "Strikethrough", "Inline code", "Code block", "Link", "Divider", "Table", "Clear formatting",
    ]);
    // Escape closes the menu and returns to the text, with the selection kept.
    await page.keyboard.press("Escape");
    await menu.waitFor({ state: "detached" });
    await page.keyboard.press("Control+e");
    await textIs(page, "## Garden plan\n- milk\n- eggs\nA quiet **`word`**");
    await page.keyboard.press("Control+z");
    await toolbar.getByRole("button", { name: "More formatting" }).click();
    await menu.getByRole("menuitem", { name: /Quote/ }).click();
    await textIs(page, "## Garden plan\n- milk\n- eggs\n> A quiet **word**");
    // The changed line is selected and the keys go to the text again.
    await page.keyboard.press("End");
    await page.keyboard.type("!");
    await textIs(page, "## Garden plan\n- milk\n- eggs\n> A quiet **word**!");

    // Undo takes back the last edit only.
    await page.keyboard.press("Control+z");
    await textIs(page, "## Garden plan\n- milk\n- eggs\n> A quiet **word**");
    await saved(page);
    await page.reload();
    await settled(page);
    await journalText(page).waitFor();
    assert.equal(await editorText(page), "## Garden plan\n- milk\n- eggs\n> A quiet **word**");
  });

  it("refuses a bad link address in the form and writes a good one", async () => {
    await newEntry(page);
    await page.keyboard.type("Read the docs");
    await page.keyboard.press("Control+Shift+ArrowLeft");
    await page.keyboard.press("Control+Shift+ArrowLeft");
    await page.keyboard.press("Control+Shift+k");
    const form = page.getByRole("form", { name: "Link" });
    const address = form.getByRole("textbox", { name: "Link address" });
    await address.waitFor();
    assert.equal(await address.getAttribute("placeholder"), "https://…");
    await address.fill("javascript:alert(1)");
    await form.getByRole("button", { name: "Add link" }).click();
    assert.equal(await form.getByRole("alert").textContent(), "Use an https://, http://, mailto: or local #/ address.");
    assert.equal(await editorText(page), "Read the docs");

    await address.fill("https://example.org/a b");
    await form.getByRole("button", { name: "Add link" }).click();
    await form.waitFor({ state: "detached" });
    await textIs(page, "Read [the docs](https://example.org/a%20b)");
    // The caret is after the link, in the text.
    await page.keyboard.type(" now");
    await textIs(page, "Read [the docs](https://example.org/a%20b) now");

    // Cancel and Escape leave the text as it was; "Link" in More formatting opens the form too.
    await page.keyboard.press("Control+Shift+ArrowLeft");
    await page.keyboard.press("Control+Shift+k");
    await form.getByRole("button", { name: "Cancel" }).click();
    await form.waitFor({ state: "detached" });
    assert.equal(await editorText(page), "Read [the docs](https://example.org/a%20b) now");
    await page.getByRole("toolbar", { name: "Formatting" }).getByRole("button", { name: "More formatting" }).click();
    await page.getByRole("menu", { name: "More formatting" }).getByRole("menuitem", { name: /Link/ }).click();
    await address.waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("placeholder")), "https://…");
    await page.keyboard.press("Escape");
    await form.waitFor({ state: "detached" });
    // The selection collapses at the end of the text: the toolbar goes.
    await page.keyboard.press("End");
    await page.getByRole("toolbar", { name: "Formatting" }).waitFor({ state: "detached" });
    await page.keyboard.type(".");
    await textIs(page, "Read [the docs](https://example.org/a%20b) now.");
  });

  it("suggests people and pages while typing, creates a person, and closes with Escape", async () => {
    await newEntry(page);
    await page.keyboard.type("Met @zo");
    const list = page.getByRole("listbox", { name: "Suggestions" });
    const create = list.getByRole("option", { name: "Create person 'Zo'" });
    await create.waitFor();
    await create.click();
    await page.getByText("Created Zo", { exact: true }).waitFor();
    await textIs(page, "Met @zo ");

    // "[[" offers the new person's page first, then the note to create; Enter takes the active entry.
    await page.keyboard.type("and [[Zo");
    await list.getByRole("option", { name: "Create note 'Zo'" }).waitFor();
    assert.deepEqual(await list.getByRole("option").locator(".suggestion-label").allTextContents(), ["Zo", "Create note 'Zo'"]);
    await page.keyboard.press("ArrowDown");
    assert.equal(await list.getByRole("option", { name: "Create note 'Zo'" }).getAttribute("aria-selected"), "true");
    await page.keyboard.press("ArrowUp");
    await page.keyboard.press("Enter");
    await list.waitFor({ state: "detached" });
    await textIs(page, "Met @zo and [[Zo]]");

    await page.keyboard.type(" #ga");
    await list.getByRole("option", { name: "Create project 'Ga'" }).waitFor();
    await page.keyboard.press("Escape");
    await list.waitFor({ state: "detached" });
    await page.keyboard.type("p");
    await textIs(page, "Met @zo and [[Zo]] #gap");
    await list.getByRole("option", { name: "Create project 'Gap'" }).click();
    await page.getByText("Created Gap", { exact: true }).waitFor();
    await textIs(page, "Met @zo and [[Zo]] #gap ");
  });

  it("finds the journal search's query in the entry it opens", async () => {
    const title = await newEntry(page);
    await page.keyboard.type("Notes about the river crossing");
    await saved(page);
    await page.getByRole("button", { name: "← Journal" }).click();

    const search = page.getByRole("searchbox", { name: "Search journal…" });
    await search.fill("river");
    await page.locator(".entry-link").filter({ hasText: title }).click();
    const bar = page.getByRole("search", { name: "Find in note" });
    await bar.getByText("Search: river", { exact: true }).waitFor();
    await bar.getByRole("button", { name: "Find match in note" }).click();
    await bar.getByRole("status").filter({ hasText: "Match selected in note" }).waitFor();
    await page.keyboard.type("lake");
    await textIs(page, "Notes about the lake crossing");

    // The palette opens the entry with its query too.
    await page.keyboard.press("Control+k");
    const palette = page.getByRole("dialog", { name: "Search journal and commands" });
    await palette.getByRole("combobox", { name: "Search journal and commands" }).fill("crossing");
    await palette.getByRole("option").filter({ hasText: title }).first().click();
    await palette.waitFor({ state: "detached" });
    await bar.getByText("Search: crossing", { exact: true }).waitFor();
    await bar.getByRole("button", { name: "Find match in note" }).click();
    await bar.getByRole("status").filter({ hasText: "Match selected in note" }).waitFor();
    await page.keyboard.type("ford");
    await textIs(page, "Notes about the lake ford");

    // A query found only in the title is not in the text.
    await page.getByRole("button", { name: "← Journal" }).click();
    await search.fill(title);
    await page.locator(".entry-link").filter({ hasText: title }).click();
    await bar.getByRole("button", { name: "Find match in note" }).click();
    await bar.getByRole("status").filter({ hasText: "No match in note text. The result may be in an attachment or title." }).waitFor();
    await page.getByRole("button", { name: "← Journal" }).click();
    await search.fill("");
  });

  it("lists a long note's chapters, marks the current one and goes to a chapter", async () => {
    await newEntry(page);
    const filler = Array.from({ length: 40 }, (_, line) => `Line ${line} of a long section.`).join("\n\n");
    await page.keyboard.insertText(["# One", filler, "## Two", filler, "## Three", filler, "## Four", "The end."].join("\n\n"));
    const rail = page.getByRole("navigation", { name: "Chapters" });
    await rail.getByRole("button", { name: "Go to Four" }).waitFor();
    assert.deepEqual(await rail.locator(".chapter-title").allTextContents(), ["One", "Two", "Three", "Four"]);
    await rail.getByRole("button", { name: "Go to Two" }).click();
    await page.waitForFunction(() => document.querySelector('.chapter[aria-label="Go to Two"]')?.getAttribute("aria-current") === "location");
    assert.equal(await rail.locator('[aria-current="location"]').count(), 1);
    await page.keyboard.press("ArrowDown");
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("aria-label")), "Go to Three");
    await page.keyboard.press("End");
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("aria-label")), "Go to Four");
  });

  it("counts a note's backlinks and opens them in the details panel", async () => {
    const target = await newEntry(page);
    await page.keyboard.type("Target");
    await textIs(page, "Target");
    const count = page.locator(".note-status").getByRole("button", { name: /backlinks$/ });
    assert.equal(await count.textContent(), "0 backlinks");
    await newEntry(page);
    await page.keyboard.type(`See [[${target}]]`);
    await textIs(page, `See [[${target}]]`);
    await saved(page);
    await page.getByRole("button", { name: "← Journal" }).click();
    await page.locator(".entry-link").filter({ has: page.getByText(target, { exact: true }) }).click();
    await count.filter({ hasText: "1 backlinks" }).waitFor();
    await count.click();
    const panel = page.getByRole("complementary", { name: "Entry details" });
    assert.equal(await panel.getByRole("tab", { name: "Backlinks" }).getAttribute("aria-selected"), "true");
    await page.keyboard.press("Control+Alt+Backslash");
    await panel.waitFor({ state: "detached" });
  });

  it("counts words and characters and applies formatting from the guide", async () => {
    await newEntry(page);
    await page.keyboard.type("Ena dva tri");
    await page.getByText("3 words", { exact: true }).waitFor();
    assert.equal(await page.getByText("11 characters", { exact: true }).getAttribute("title"), "Characters in Markdown source");
    await page.keyboard.insertText(` ${"x".repeat(1230)}`);
    await page.getByText("1.242 characters", { exact: true }).waitFor();
    await page.getByText("4 words", { exact: true }).waitFor();
    await page.keyboard.press("Control+a");
    await page.keyboard.insertText("Ena dva tri");

    const opener = page.getByRole("button", { name: "Formatting and keyboard shortcuts" });
    await opener.click();
    const guide = page.getByRole("dialog", { name: "Formatting & shortcuts" });
    await guide.waitFor();
    const headings = await guide.getByRole("heading", { level: 3 }).allTextContents();
    assert.deepEqual(headings, ["Workspace", "Navigation", "Tabs & panes", "Editing", "Formatting", "Lists & menus"]);
    assert.equal(await guide.getByText("Formatting applies to this note. F1 opens the full app guide.").count(), 1);
    const find = guide.getByRole("searchbox", { name: "Find a shortcut…" });
    await find.fill("nothing like this");
    await guide.getByText("No shortcuts match.", { exact: true }).waitFor();
    // Keys are searched too.
    await find.fill("ctrl + alt + 3");
    assert.deepEqual(await guide.locator(".guide-entry").allTextContents(), ["Heading 3Ctrl + Alt + 3"]);
    await guide.getByRole("button", { name: /^Heading 3/ }).click();
    await guide.waitFor({ state: "detached" });
    await textIs(page, "### Ena dva tri");

    // Escape closes it and gives the focus back to its button.
    await opener.click();
    await guide.waitFor();
    await page.keyboard.press("Escape");
    await guide.waitFor({ state: "detached" });
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), "Formatting and keyboard shortcuts");
  });
});
