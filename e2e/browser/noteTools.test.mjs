// The note tools in Chromium with the real core: files attached from the details panel (stored,
// listed, previewed as data: images, downloaded as octet-stream blobs, refused past the limits,
// removed); drawings made with the mouse and with a trusted pen (pressure), erased, undone with
// Ctrl+Z, moved and downloaded as a PNG of 1200 × 800 on white; an earlier text restored from the
// version history; templates saved and deleted.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startBrowser } from "./harness.mjs";

// A 2 × 2 red PNG.
const RED_PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4z8AARAwQCgAf7gP9i18U1AAAAABJRU5ErkJggg==",
  "base64",
);
const NOT_OVER_8_MIB = "Choose a non-empty file up to 8 MiB";

/** The editor's whole text, read from the editor itself. */
function editorText(page) {
  return page.evaluate(() => {
    const content = [...document.querySelectorAll(".editor-host")].map((host) => host.shadowRoot?.querySelector(".cm-content")).find(Boolean);
    return content.cmTile.root.view.state.doc.toString();
  });
}

async function textMatches(page, pattern) {
  try {
    await page.waitForFunction(
      (source) => {
        const content = [...document.querySelectorAll(".editor-host")].map((host) => host.shadowRoot?.querySelector(".cm-content")).find(Boolean);
        return new RegExp(source).test(content?.cmTile.root.view.state.doc.toString() ?? "");
      },
      pattern.source,
      { timeout: 5000 },
    );
  } catch {
    assert.match(await editorText(page), pattern);
  }
}

describe("the note tools", () => {
  let browser;
  let page;
  const panel = () => page.getByRole("complementary", { name: "Entry details" });
  const canvas = () => page.locator("canvas[data-drawing]").first();

  /** A new entry holding `text`, its editor focused at the end. */
  async function entryWith(text) {
    await page.getByRole("button", { name: "First pane actions", exact: true }).click();
    await page.getByRole("menu", { name: "First pane actions" }).getByRole("menuitem", { name: "New entry", exact: true }).click();
    const editor = page.locator('[data-pane="1"]').getByRole("textbox", { name: "Your journal" });
    await editor.waitFor();
    // Typing waits until the new entry's editor has settled (its status line shows).
    await page.locator('[data-pane="1"] .note-status').getByText("0 words", { exact: true }).waitFor();
    await editor.click();
    await page.keyboard.type(text);
  }

  async function openTab(name) {
    if (!(await panel().isVisible())) await page.locator('[data-pane="1"]').getByRole("button", { name: "Show right sidebar" }).click();
    await panel().getByRole("tab", { name, exact: true }).click();
  }

  /** How many canvas pixels down the column at `fx` (fraction of the width) near `fy` carry ink. */
  function inkedRun(fx, fy) {
    return canvas().evaluate(
      (element, [x, y]) => {
        const context = element.getContext("2d");
        const column = Math.round(x * element.width);
        const middle = Math.round(y * element.height);
        const reach = Math.round(element.height * 0.05);
        const pixels = context.getImageData(column, middle - reach, 1, reach * 2).data;
        let inked = 0;
        for (let index = 3; index < pixels.length; index += 4) if (pixels[index] > 0) inked++;
        return inked;
      },
      [fx, fy],
    );
  }

  /** Waits until the inked run at the point passes `check` (the canvas redraws after a change). */
  async function inkUntil(fx, fy, check, what) {
    for (let tries = 0; tries < 50; tries++) {
      if (check(await inkedRun(fx, fy))) return;
      await page.waitForTimeout(100);
    }
    assert.fail(`${what}: ${await inkedRun(fx, fy)} inked pixels`);
  }

  /** A mouse stroke across the canvas at height `fy`, from `fx1` to `fx2`. */
  async function mouseStroke(fy, fx1 = 0.2, fx2 = 0.8) {
    const box = await canvas().boundingBox();
    await page.mouse.move(box.x + box.width * fx1, box.y + box.height * fy);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * fx2, box.y + box.height * fy, { steps: 12 });
    await page.mouse.up();
  }

  /** A trusted pen stroke (CDP input) across the canvas at height `fy`, pressing with `force`. */
  async function penStroke(fy, force) {
    const box = await canvas().boundingBox();
    const cdp = await page.context().newCDPSession(page);
    const at = (fx) => ({ x: box.x + box.width * fx, y: box.y + box.height * fy, pointerType: "pen", force });
    await cdp.send("Input.dispatchMouseEvent", { type: "mousePressed", button: "left", buttons: 1, clickCount: 1, ...at(0.2) });
    for (let step = 1; step <= 12; step++) {
      await cdp.send("Input.dispatchMouseEvent", { type: "mouseMoved", button: "left", buttons: 1, ...at(0.2 + step * 0.05) });
    }
    await cdp.send("Input.dispatchMouseEvent", { type: "mouseReleased", button: "left", buttons: 0, clickCount: 1, ...at(0.8) });
    await cdp.detach();
  }

  before(async () => {
    browser = await startBrowser();
    page = await browser.openApp();
    // Records the type of every blob handed out as a URL, and lets the test move the clock on.
    await page.addInitScript(() => {
      window.blobTypes = [];
      const createObjectURL = URL.createObjectURL.bind(URL);
      URL.createObjectURL = (blob) => {
        window.blobTypes.push(blob.type);
        return createObjectURL(blob);
      };
      window.clockShift = 0;
      const now = Date.now.bind(Date);
      Date.now = () => now() + window.clockShift;
    });
    await page.reload();
    await page.locator(".workspace").waitFor({ timeout: 30000 });
  });
  after(async () => {
    await page?.close();
    assert.deepEqual(browser.pageErrors, []);
    await browser?.close();
  });

  it("attaches files: listed, previewed as a data: image, downloaded as octet-stream, refused past the limits, removed", async () => {
    await entryWith("Garden notes");
    await openTab("Files");
    const files = panel().getByRole("list", { name: "Attached files" });
    const chooser = panel().locator('input[type=file][aria-label="Attach files"]');
    await chooser.setInputFiles([
      { name: "leaf.png", mimeType: "image/png", buffer: RED_PNG },
      { name: "page.html", mimeType: "text/html", buffer: Buffer.from("<script>alert(1)</script>") },
    ]);
    await page.getByText("Attachment saved encrypted").first().waitFor();
    await files.getByText("page.html").waitFor();
    assert.deepEqual(await files.locator(".entry-meta").allTextContents(), ["1 KB · image/png", "1 KB · text/html"]);

    // Attachments without a line in the text show after it; only the picture has a preview.
    const previews = page.locator(".note-unlined img.note-file-preview");
    await previews.first().waitFor();
    assert.equal(await previews.count(), 1);
    assert.equal(await previews.getAttribute("src"), `data:image/png;base64,${RED_PNG.toString("base64")}`);
    assert.equal(await page.locator('img[src^="blob:"]').count(), 0);

    // The HTML file downloads as a plain file, never as a page.
    const [download] = await Promise.all([
      page.waitForEvent("download"),
      files.getByRole("listitem").filter({ hasText: "page.html" }).getByRole("button", { name: "Download" }).click(),
    ]);
    assert.equal(download.suggestedFilename(), "page.html");
    const bytes = await download.createReadStream().then((stream) => stream.toArray()).then((chunks) => Buffer.concat(chunks));
    assert.equal(bytes.toString(), "<script>alert(1)</script>");
    const types = await page.evaluate(() => window.blobTypes);
    assert.ok(types.length > 0 && types.every((type) => type === "application/octet-stream"), `blob types ${types}`);

    // An empty file and one past 8 MiB wait with the message until discarded or retried.
    for (const refused of [
      { name: "empty.txt", mimeType: "text/plain", buffer: Buffer.alloc(0) },
      { name: "huge.bin", mimeType: "application/octet-stream", buffer: Buffer.alloc(8 * 1024 * 1024 + 1) },
    ]) {
      await chooser.setInputFiles([refused]);
      const alert = panel().getByRole("alert").filter({ hasText: "files waiting" });
      await alert.getByText(NOT_OVER_8_MIB).waitFor();
      assert.match(await alert.textContent(), /^1 files waiting · /);
      await alert.getByRole("button", { name: "Retry upload" }).click();
      await alert.getByText(NOT_OVER_8_MIB).waitFor();
      await alert.getByRole("button", { name: "Discard pending files" }).click();
      await alert.waitFor({ state: "detached" });
    }
    assert.equal(await files.getByRole("listitem").count(), 2);

    // Dragging a card by its grip onto the text places its line there; Move down moves that line.
    const grip = page.locator(".note-unlined .note-file-card", { hasText: "leaf.png" }).locator(".note-file-grip");
    await grip.scrollIntoViewIfNeeded();
    const gripBox = await grip.boundingBox();
    const line = await page.locator(".editor-host .cm-line").first().boundingBox();
    await page.mouse.move(gripBox.x + gripBox.width / 2, gripBox.y + gripBox.height / 2);
    await page.mouse.down();
    await page.mouse.move(line.x + 40, line.y + line.height / 2, { steps: 8 });
    assert.equal(await page.locator(".note-drop-line").count(), 1);
    await page.mouse.up();
    await page.getByText("File moved").first().waitFor();
    assert.equal(await page.locator(".note-drop-line").count(), 0);
    await textMatches(page, /^!\[\[kelda-attachment:[\w-]+\]\]\nGarden notes$/);
    const placed = page.locator(".editor-host .cm-attachment-card .note-file-card", { hasText: "leaf.png" });
    await placed.getByRole("button", { name: "Move down", exact: true }).click();
    await textMatches(page, /^Garden notes\n!\[\[kelda-attachment:[\w-]+\]\]$/);
    await page.waitForTimeout(900);

    // Removing asks first, and takes the attachment's line out of the text.
    await files.getByRole("listitem").filter({ hasText: "leaf.png" }).getByRole("button", { name: "Remove" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByText("Remove leaf.png from this record?").waitFor();
    await dialog.getByRole("button", { name: "Remove file" }).click();
    await files.getByText("leaf.png").waitFor({ state: "detached" });
    assert.deepEqual(await files.locator(".attached-name").allTextContents(), ["page.html"]);
    await textMatches(page, /^Garden notes$/);
    assert.equal(await page.locator("img.note-file-preview").count(), 0);
  });

  it("draws with the mouse and a trusted pen, erases, undoes with Ctrl+Z, moves, and downloads a 1200 × 800 PNG on white", async () => {
    await entryWith("Sketch");
    await page.locator('[data-pane="1"]').getByRole("button", { name: "Insert drawing" }).click();
    await canvas().waitFor();
    await page.waitForFunction(() => document.activeElement?.shadowRoot?.activeElement?.textContent === "Pen");
    assert.match(await editorText(page), /^Sketch\n!\[\[kelda-attachment:[\w-]+\]\]$/);

    await mouseStroke(0.25);
    assert.ok((await inkedRun(0.5, 0.25)) > 0, "the mouse stroke shows");
    await page.getByRole("button", { name: "Pen size: Medium" }).click();
    await penStroke(0.5, 1);
    await penStroke(0.75, 0.1);
    const heavy = await inkedRun(0.5, 0.5);
    const light = await inkedRun(0.5, 0.75);
    assert.ok(light > 0 && heavy > light + 1, `a firm pen draws wider (${heavy} against ${light} pixels)`);

    // Ctrl+Z in the active drawing takes back the last stroke, Ctrl+Shift+Z brings it again.
    await page.keyboard.press("Control+z");
    await inkUntil(0.5, 0.75, (run) => run === 0, "undo takes the light stroke back");
    assert.ok((await inkedRun(0.5, 0.5)) > 0);
    assert.match(await editorText(page), /^Sketch\n/);
    await page.keyboard.press("Control+Shift+z");
    await inkUntil(0.5, 0.75, (run) => run > 0, "redo brings it again");

    // The eraser takes the stroke its path comes near, and only that one.
    await page.getByRole("button", { name: "Eraser", exact: true }).click();
    const box = await canvas().boundingBox();
    await page.mouse.move(box.x + box.width * 0.5, box.y + box.height * 0.45);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.5, box.y + box.height * 0.55, { steps: 4 });
    await page.mouse.up();
    await inkUntil(0.5, 0.5, (run) => run === 0, "the eraser takes the firm stroke");
    assert.ok((await inkedRun(0.5, 0.25)) > 0 && (await inkedRun(0.5, 0.75)) > 0);

    // Saved 800 ms after the change: the drawing is one of the note's files.
    await openTab("Files");
    await panel().getByRole("list", { name: "Attached files" }).getByText("Handwriting.png").waitFor();

    // Drawing actions: Move up puts its line above the text; Download PNG saves 1200 × 800 on white.
    await page.getByRole("button", { name: "Drawing actions" }).click();
    await page.getByRole("menuitem", { name: "Move up" }).click();
    await textMatches(page, /^!\[\[kelda-attachment:[\w-]+\]\]\nSketch$/);
    await page.getByRole("button", { name: "Drawing actions" }).click();
    const [download] = await Promise.all([page.waitForEvent("download"), page.getByRole("menuitem", { name: "Download PNG" }).click()]);
    assert.equal(download.suggestedFilename(), "Handwriting.png");
    const png = await download.createReadStream().then((stream) => stream.toArray()).then((chunks) => Buffer.concat(chunks));
    const look = await page.evaluate(async (data) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const paper = new OffscreenCanvas(image.width, image.height);
      const context = paper.getContext("2d");
      context.drawImage(image, 0, 0);
      const at = (x, y) => [...context.getImageData(x, y, 1, 1).data];
      return { width: image.width, height: image.height, corner: at(5, 5), stroke: at(600, 200) };
    }, png.toString("base64"));
    assert.deepEqual({ width: look.width, height: look.height, corner: look.corner }, { width: 1200, height: 800, corner: [255, 255, 255, 255] });
    assert.ok(look.stroke[0] < 100 && look.stroke[1] < 100 && look.stroke[2] < 100, `the default ink is dark (${look.stroke})`);
    assert.ok((await page.evaluate(() => window.blobTypes)).every((type) => type === "application/octet-stream"));
  });

  it("restores an earlier text from the version history, and saves and deletes a template", async () => {
    // Each text goes in as one edit, so that one save stores it whole; the clock moves on six
    // minutes between the two, so the second save keeps the first text as a version.
    await entryWith("");
    await page.keyboard.insertText("First version");
    await page.waitForTimeout(1500);
    await page.evaluate(() => (window.clockShift += 6 * 60 * 1000));
    await page.keyboard.press("Control+a");
    await page.keyboard.insertText("Second version");
    await page.waitForTimeout(1500);

    await openTab("History");
    const choose = panel().getByLabel("Previous version");

    const first = choose.locator("option", { hasText: "· 13 characters" });
    await first.waitFor({ state: "attached" });
    await choose.selectOption({ label: await first.textContent() });
    assert.equal(await panel().getByRole("textbox", { name: "Previous text" }).inputValue(), "First version");
    await panel().getByRole("button", { name: "Restore this text" }).click();
    await panel().getByText("Previous text restored. The replaced text is kept in history.").waitFor();
    await textMatches(page, /^First version$/);
    // Restoring keeps the replaced text, even within five minutes.
    await choose.locator("option", { hasText: "· 14 characters" }).waitFor({ state: "attached" });

    const name = panel().getByLabel("Template name");
    await name.fill("  Weekly review ");
    await panel().getByRole("button", { name: "Save template" }).click();
    await panel().getByText("Template saved").waitFor();
    const templates = panel().getByRole("list", { name: "Templates" });
    await templates.getByText("Weekly review", { exact: true }).waitFor();
    await templates.getByRole("listitem").filter({ hasText: "Weekly review" }).getByRole("button", { name: "Delete template" }).click();
    await templates.waitFor({ state: "detached" });
  });

  it("refuses a stroke past 2000 with the full message, and takes one again after erasing", async () => {
    await entryWith("Dots");
    await page.locator('[data-pane="1"]').getByRole("button", { name: "Insert drawing" }).click();
    await canvas().waitFor();
    await page.getByRole("button", { name: "Pen", exact: true }).click();
    const box = await canvas().boundingBox();
    const cdp = await page.context().newCDPSession(page);
    const click = async (fx, fy) => {
      const at = { x: box.x + box.width * fx, y: box.y + box.height * fy, button: "left", clickCount: 1 };
      await cdp.send("Input.dispatchMouseEvent", { type: "mousePressed", buttons: 1, ...at });
      await cdp.send("Input.dispatchMouseEvent", { type: "mouseReleased", buttons: 0, ...at });
    };
    // 2000 one-point strokes on a grid of 50 × 40.
    for (let index = 0; index < 2000; index++) await click(0.01 + (index % 50) * 0.0196, 0.02 + Math.floor(index / 50) * 0.024);
    const status = page.locator(".note-drawing-status");
    assert.equal(await status.count(), 0);
    await click(0.995, 0.995);
    await status.getByText("This drawing is full. Start a new drawing below.").waitFor();

    // Erasing one dot makes room for one stroke.
    await page.getByRole("button", { name: "Eraser", exact: true }).click();
    await click(0.01, 0.02);
    await page.getByRole("button", { name: "Pen", exact: true }).click();
    await click(0.995, 0.995);
    await status.waitFor({ state: "detached" });
    await inkUntil(0.995, 0.99, (run) => run > 0, "the new dot shows");
    await cdp.detach();
  });

  it("starts a drawing under a pen that moves in the text, and the stroke goes on in it", async () => {
    await entryWith("Pen start");
    const line = await page.locator(".editor-host .cm-line", { hasText: "Pen start" }).boundingBox();
    const cdp = await page.context().newCDPSession(page);
    const at = (dx) => ({ x: line.x + 20 + dx, y: line.y + line.height / 2, pointerType: "pen", force: 0.6, button: "left" });
    await cdp.send("Input.dispatchMouseEvent", { type: "mousePressed", buttons: 1, clickCount: 1, ...at(0) });
    for (let step = 1; step <= 10; step++) await cdp.send("Input.dispatchMouseEvent", { type: "mouseMoved", buttons: 1, ...at(step * 6) });
    await cdp.send("Input.dispatchMouseEvent", { type: "mouseReleased", buttons: 0, clickCount: 1, ...at(60) });
    await cdp.detach();
    await textMatches(page, /^Pen start\n!\[\[kelda-attachment:[\w-]+\]\]$/);
    await canvas().waitFor();
    assert.equal(await page.getByRole("button", { name: "Undo stroke" }).isEnabled(), true);
  });
});
