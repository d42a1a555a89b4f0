// The note editor in Chromium with the real core: live preview (markup hidden away from the
// cursor, the leading heading, task boxes, links), broken links that create their page, the
// heading rename and its refusal, "Updated elsewhere", and texts that must stay inert.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import { startContentServer } from "../../scripts/content-server.mjs";
import { diskFull, launchChromium, settled, startBrowser } from "./harness.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));

function journalText(page) {
  return page.getByRole("textbox", { name: "Your journal" });
}

/** The editor's lines as shown. */
function shownLines(page) {
  return page.locator(".cm-content .cm-line").allTextContents();
}

/** The text as stored: with every line selected, every line shows its raw Markdown. */
async function rawText(page) {
  if ((await page.locator(".cm-content .cm-placeholder").count()) > 0) return "";
  await journalText(page).click();
  await page.keyboard.press("Control+a");
  const lines = await shownLines(page);
  await page.keyboard.press("Control+End");
  return lines.join("\n");
}

async function newEntry(page) {
  await page.getByRole("button", { name: "New entry", exact: true }).first().click();
  await journalText(page).waitFor();
  await journalText(page).click();
}

/** Types lines one by one; Shift+Enter keeps list continuation out of the way. */
async function typeLines(page, lines) {
  for (const [index, line] of lines.entries()) {
    if (index > 0) await page.keyboard.press("Shift+Enter");
    await page.keyboard.type(line);
  }
}

async function saved(page) {
  await page.waitForTimeout(900);
}

describe("the note editor", () => {
  let browser;
  before(async () => {
    browser = await startBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("hides markup away from the cursor, shows it under the cursor, flips task boxes and keeps the exact text", async () => {
    const page = await browser.openApp();
    await newEntry(page);
    const text = ["Some **bold** and ~~old~~ words", "> quoted line", "- [ ] feed the cat", "last line"];
    await typeLines(page, text);
    await saved(page);
    assert.deepEqual(await shownLines(page), ["Some bold and old words", "quoted line", "feed the cat", "last line"]);
    assert.equal(await page.locator(".cm-strong").textContent(), "bold");

    await page.keyboard.press("Control+Home");
    assert.deepEqual(await shownLines(page), ["Some **bold** and ~~old~~ words", "quoted line", "feed the cat", "last line"]);

    const box = page.getByRole("checkbox", { name: "Open task" });
    await box.click();
    const done = page.getByRole("checkbox", { name: "Completed task" });
    assert.equal(await done.getAttribute("aria-checked"), "true");
    await saved(page);

    await page.reload();
    await settled(page);
    await journalText(page).waitFor();
    assert.equal(await rawText(page), ["Some **bold** and ~~old~~ words", "> quoted line", "- [x] feed the cat", "last line"].join("\n"));
    assert.deepEqual(browser.pageErrors, []);
    await page.close();
  });

  it("creates the page of a broken link, hides its leading heading and refuses a heading that names another page", async () => {
    const page = await browser.openApp();
    await newEntry(page);
    await typeLines(page, ["Plans: [[Garden plan]] and [[Pond]]", "more"]);
    await saved(page);
    const entry = page.url();

    for (const title of ["Garden plan", "Pond"]) {
      await page.goto(entry);
      await page.locator(`[data-broken="${title}"]`).click();
      await page.getByRole("menuitem", { name: `Create note '${title}'` }).click();
      await page.waitForURL(/#\/notes\/(garden-plan|pond)$/);
      await journalText(page).waitFor();
    }
    // The new note's own heading is collapsed until the cursor goes onto it.
    const heading = page.locator(".cm-line").first();
    assert.match(await heading.getAttribute("class"), /cm-collapsed/);
    assert.equal((await heading.boundingBox()).height, 0);
    await journalText(page).click();
    await page.keyboard.press("Control+Home");
    assert.equal(await heading.textContent(), "# Pond");
    assert.ok((await heading.boundingBox()).height > 0);

    // The heading renamed to a title that another page holds is refused and put back.
    await page.keyboard.press("Shift+End");
    await page.keyboard.type("# Garden plan");
    await saved(page);
    // Text typed after the heading's autosave does not make the heading's edit forgotten.
    await page.keyboard.press("Control+End");
    await page.keyboard.type("Deep water");
    await saved(page);
    await page.keyboard.press("Escape");
    await page.locator(".toast", { hasText: " · try ‘" }).waitFor();
    await saved(page);
    assert.equal(await rawText(page), "# Pond\n\nDeep water");
    await page.reload();
    await settled(page);
    await journalText(page).waitFor();
    assert.equal((await rawText(page)).split("\n")[0], "# Pond");

    // The entry's links now lead to their pages.
    await page.goto(entry);
    await journalText(page).waitFor();
    assert.equal(await page.locator("[data-broken]").count(), 0);
    assert.equal(await page.locator("[data-ref]").count(), 2);
    assert.deepEqual(browser.pageErrors, []);
    await page.close();
  });

  it("shows both texts or takes theirs when the stored text changed under a dirty draft", async () => {
    const page = await browser.openApp();
    for (const choice of ["Show both", "Use theirs"]) {
      await page.goto(browser.url);
      await settled(page);
      await newEntry(page);
      await page.keyboard.type("First words");
      await saved(page);
      // An edit that could not be stored, then the last stored edit undone from outside the text.
      const before = await rawText(page);
      const typed = " mine";
      await diskFull(page);
      await page.keyboard.type(typed);
      await page.locator(".editor-error").waitFor();
      await saved(page);
      await diskFull(page, false);
      await page.getByRole("heading", { name: "Your journal", level: 2 }).click();
      await page.keyboard.press("Control+z");
      await page.locator(".editor-banner", { hasText: "Updated elsewhere" }).waitFor();
      await page.getByRole("button", { name: choice }).click();
      await saved(page);
      const shown = await rawText(page);
      if (choice === "Show both") assert.match(shown, new RegExp(`^${before}${typed}\\n\\n---\\n\\n<!-- Updated elsewhere -->\\n`));
      else assert.ok(!shown.includes(typed) && before.startsWith(shown), shown);
      await saved(page);
      await page.reload();
      await settled(page);
      await journalText(page).waitFor();
      assert.equal(await rawText(page), shown);
    }
    await page.close();
  });
});

/** Texts that try to become markup, styles, scripts or unsafe links. */
const CORPUS = [
  "<script>window.__xss = 1</script>",
  "<style>body { display: none }</style>",
  '<img src=x onerror="window.__xss = 2"> and <b onclick="window.__xss = 3">bold</b>',
  "[plain](javascript:window.__xss=4) [cased](JaVaScRiPt:window.__xss=5) [spaced]( javascript:window.__xss=6)",
  "[data](data:text/html,<script>alert(1)</script>) [vb](vbscript:msgbox(1)) [entity](&#106;avascript:alert(1))",
  '<a href="javascript:alert(1)">raw link</a> [<img src=x onerror=alert(1)>](#/notes)',
  "![x onerror=alert(1)](https://example.invalid/a.png) https://example.invalid/\"onmouseover=\"alert(1)",
  "[[<script>alert(1)</script>]] and [[Garden plan|<b>label</b>]] and @<script> #<img",
  "&lt;script&gt; &amp; &#60;b&#62;",
  "",
  "> [!WARNING] <img src=x onerror=alert(1)>",
  "> body <svg onload=alert(1)>",
  "",
  "| <b>head</b> | x |",
  "| --- | --- |",
  "| <i onmouseover=alert(1)>cell</i> | 12 |",
  "",
  "```<script>alert(1)</script>",
  "<style>* { color: red }</style>",
  "```",
  "`<script>inline</script>`",
].join("\n");

const SAFE_TAGS = new Set(
  "a p h1 h2 h3 h4 strong em del code pre br hr blockquote aside ul ol li input table thead tbody tr th td div span img section main button".split(" "),
);
const SAFE_ATTRIBUTES = new Set(
  "class href target rel referrerpolicy data-ref data-broken data-attachment id type role checked start tabindex aria-label aria-checked aria-hidden contenteditable spellcheck autocorrect autocapitalize translate writingsuggestions aria-multiline aria-autocomplete aria-activedescendant data-language".split(
    " ",
  ),
);

describe("note texts that look like markup", () => {
  let server;
  let chromium;
  before(async () => {
    execFileSync("npx", ["vite", "build", "--config", "tests/reading/vite.config.ts", "--logLevel", "error"], {
      cwd: join(root, "ui"),
      stdio: "inherit",
    });
    server = await startContentServer({ dir: join(root, "build", "ui-note-views") });
    chromium = await launchChromium();
  });
  after(async () => {
    await chromium?.close();
    await server?.close();
  });

  it("flips a task from the reading view and edits the text in a plain field that commits back to reading", async () => {
    const page = await chromium.context.newPage();
    await page.goto(`${server.url}/index.html`);
    await page.evaluate(() => window.showNote("- [ ] water the plants\n\nSome *soft* words", true));
    const plain = page.getByRole("region", { name: "Plain editor" });
    const reading = plain.getByRole("article", { name: "Plain. Edit" });
    await reading.waitFor();
    await plain.getByRole("checkbox", { name: "Toggle" }).check();
    await plain.locator("li.done").waitFor();
    assert.equal(await plain.getByRole("checkbox", { name: "Toggle" }).isChecked(), true);

    await reading.getByText("Some").click();
    const field = plain.getByRole("textbox", { name: "Plain" });
    assert.equal(await field.inputValue(), "- [x] water the plants\n\nSome *soft* words");
    await page.keyboard.type(" and more");
    await page.keyboard.press("Escape");
    await reading.waitFor();
    assert.equal(await reading.locator("p em").textContent(), "soft");
    assert.match(await reading.innerText(), /Some soft words and more/);
    await page.close();
  });

  it("answers the find, heading and format events in the live preview and the reading view", async () => {
    const text = "# Start\n\nThe quick fox\n\n## Garden beds\n\nWater the beds";
    /** Sends the event to the editor element; answers what its detail says afterwards and the page's selection. */
    const send = (page, type, detail) =>
      page.evaluate(
        ([type, detail]) => {
          document.querySelector(".body-editor").dispatchEvent(new CustomEvent(type, { detail }));
          return { found: detail.found, target: detail.target?.textContent ?? null, selected: String(window.getSelection()) };
        },
        [type, detail],
      );
    for (const plain of [false, true]) {
      const page = await chromium.context.newPage();
      await page.goto(`${server.url}/index.html`);
      await page.evaluate(([text, plain]) => window.showNote(text, plain), [text, plain]);
      await page.locator(plain ? ".body-editor .reading-view" : ".cm-content").waitFor();
      assert.equal((await send(page, "note-find", { query: "absent", found: true })).found, false);
      const found = await send(page, "note-find", { query: "WATER", found: false });
      assert.equal(found.found, true);
      if (plain) assert.equal(found.selected, "Water");
      assert.equal((await send(page, "note-heading", { id: "h-garden-beds" })).target, "Garden beds");
      if (!plain) {
        await send(page, "note-find", { query: "fox", found: false });
        await send(page, "note-format", "bold");
        await page.keyboard.press("Control+End");
        await page.locator(".cm-strong", { hasText: "fox" }).waitFor();
      }
      await page.close();
    }
  });

  it("stay text in the reading view and the live preview, and their links keep to safe addresses", async () => {
    const page = await chromium.context.newPage();
    await page.addInitScript(() => {
      window.__violations = [];
      document.addEventListener("securitypolicyviolation", (event) => window.__violations.push(event.violatedDirective));
    });
    await page.goto(`${server.url}/index.html`);
    await page.evaluate((text) => window.showNote(text), CORPUS);
    const reading = page.getByRole("article", { name: "Body. Edit" });
    await reading.waitFor();
    await page.locator(".cm-content").waitFor();

    /** Every element under the roots, with its attributes, as the test checks them. */
    const elementsUnder = (selector) =>
      page.evaluate((selector) => {
        const roots = [...document.querySelectorAll(selector)];
        return roots.flatMap((root) => [root, ...root.querySelectorAll("*")]).map((element) => ({
          tag: element.localName,
          attributes: element.getAttributeNames(),
          href: element.getAttribute("href"),
        }));
      }, selector);
    const assertInert = (elements) => {
      for (const element of elements) {
        assert.ok(SAFE_TAGS.has(element.tag), `element <${element.tag}>`);
        for (const name of element.attributes) assert.ok(SAFE_ATTRIBUTES.has(name), `attribute ${name} on <${element.tag}>`);
        if (element.href !== null) assert.match(element.href, /^(#\/|https?:|mailto:)/, `address ${element.href}`);
      }
    };
    assertInert(await elementsUnder(".reading-view, .cm-line"));
    // The text is shown as written.
    const shown = await reading.innerText();
    for (const piece of ["<script>window.__xss = 1</script>", "<b onclick=", "<svg onload=alert(1)>", "<i onmouseover=alert(1)>cell</i>", "<style>* { color: red }</style>"]) {
      assert.ok(shown.includes(piece), `shows ${piece}`);
    }
    assert.equal(await page.locator(".callout-warning").count(), 1);

    // Every link of both views is clicked; none runs anything or breaks the policy.
    let menus = 0;
    for (const selector of [".reading-view a", ".cm-content [data-ref], .cm-content [data-broken]"]) {
      const count = await page.locator(selector).count();
      assert.ok(count > 0, selector);
      for (let index = 0; index < count; index++) {
        await page.locator(selector).nth(index).click();
        // A broken link's menu shows the page it would create as text too.
        if ((await page.getByRole("menu").count()) > 0) {
          assertInert(await elementsUnder("[role=menu]"));
          menus += 1;
        }
        await page.keyboard.press("Escape");
        for (const other of chromium.context.pages()) if (other !== page) await other.close();
      }
    }
    await page.waitForTimeout(200);
    assert.ok(menus > 0, "broken links open their menus");
    assert.equal(await page.evaluate(() => window.__xss), undefined);
    assert.deepEqual(await page.evaluate(() => window.__violations), []);
    await page.close();
  });
});
