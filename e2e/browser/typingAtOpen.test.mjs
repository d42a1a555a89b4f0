// Typing into an entry the moment it opens, in Chromium with the real core and a slowed-down
// processor: every keystroke stays, in the editor and in the store, while the first saves land
// between bursts of typing.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { settled, startBrowser } from "./harness.mjs";

/** The editor's whole text, read from the editor itself (live preview may hide markers on screen). */
function editorText(page) {
  return page.evaluate(() => {
    const content = [...document.querySelectorAll(".editor-host")].map((host) => host.shadowRoot?.querySelector(".cm-content")).find(Boolean);
    return content?.cmTile.root.view.state.doc.toString() ?? null;
  });
}

function journalText(page) {
  return page.getByRole("textbox", { name: "Your journal" });
}

/** Goes back to the journal (which saves everything) and opens the entry again from its list. */
async function reopen(page, title) {
  await page.getByRole("button", { name: "← Journal" }).click();
  await page.locator(".entry-link").filter({ has: page.getByText(title, { exact: true }) }).first().click();
  await journalText(page).waitFor();
  return editorText(page);
}

// Bursts typed one after another; a pause lets the autosave (500 ms after the last key) send what
// was typed so far while the next burst is typed as its answer comes back.
const CASES = [
  { name: "typed at once", bursts: ["See [[2026-12-18]] and the rest"], pause: 0 },
  { name: "typed while the first saves come back", bursts: ["See [[", "2026-", "12-18]]", " and the rest"], pause: 520 },
  { name: "one key, then the rest after its save", bursts: ["T", "arget words"], pause: 700 },
  // Each key comes as the autosave of the keys before it is on its way.
  { name: "typed slowly, key by key", bursts: ["A slow day"], pause: 0, keyDelay: 505 },
];

describe("typing into a new entry as it opens", () => {
  let browser;
  let page;
  let cpu;
  before(async () => {
    browser = await startBrowser();
    page = await browser.openApp();
    cpu = await page.context().newCDPSession(page);
  });
  after(async () => {
    await page?.close();
    assert.deepEqual(browser.pageErrors, []);
    await browser?.close();
  });

  for (const { name, bursts, pause, keyDelay = 0 } of CASES) {
    it(`keeps every keystroke: ${name}`, async () => {
      const wanted = bursts.join("");
      // A slow processor stretches the moments between opening, saving and the store's answer.
      await cpu.send("Emulation.setCPUThrottlingRate", { rate: 4 });
      try {
        await page.getByRole("button", { name: "New entry", exact: true }).first().click();
        await journalText(page).click();
        for (const burst of bursts) {
          await page.keyboard.type(burst, { delay: keyDelay });
          if (pause) await page.waitForTimeout(pause);
        }
        await page.waitForFunction((text) => {
          const content = [...document.querySelectorAll(".editor-host")].map((host) => host.shadowRoot?.querySelector(".cm-content")).find(Boolean);
          return content?.cmTile.root.view.state.doc.toString() === text;
        }, wanted, { timeout: 10000 }).catch(() => {});
        assert.equal(await editorText(page), wanted);
        assert.equal(await page.locator(".editor-banner").count(), 0, "no conflict is reported for this window's own saves");
      } finally {
        await cpu.send("Emulation.setCPUThrottlingRate", { rate: 1 });
      }
      const title = await page.getByLabel("Title").inputValue();
      assert.equal(await reopen(page, title), wanted);
      await page.reload();
      await settled(page);
      await journalText(page).waitFor();
      assert.equal(await editorText(page), wanted);
      await page.getByRole("button", { name: "← Journal" }).click();
    });
  }
});
