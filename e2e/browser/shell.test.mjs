import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { controllableVisibility, settled, startBrowser, workspaceShown } from "./harness.mjs";

// Plays the desktop host's command bridge: records the commands and answers as told.
function fakeBridge(fail) {
  window.__hostCalls = [];
  window.__WENLO_BRIDGE__ = {
    invoke: async (command, args) => {
      window.__hostCalls.push({ command, args });
      if (fail) throw new Error("window gone");
      return null;
    },
  };
}

describe("the shell in the browser", () => {
  let browser;
  before(async () => {
    browser = await startBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("keeps the chosen theme across a reload", async () => {
    const page = await browser.openApp();
    const toggle = page.getByRole("button", { name: "Switch colour theme" });
    assert.equal(await page.locator("html").getAttribute("data-theme"), "light");
    await toggle.click();
    assert.equal(await toggle.getAttribute("aria-pressed"), "true");
    assert.equal(await toggle.getAttribute("title"), "Use light theme");
    await page.waitForTimeout(300);
    await page.reload();
    await settled(page);
    assert.equal(await page.locator("html").getAttribute("data-theme"), "dark");
    await page.getByRole("button", { name: "Switch colour theme" }).click();
    await page.close();
  });

  it("asks the host to close the window after saving, and stays open when that fails", async () => {
    const page = await browser.context.newPage();
    await page.addInitScript(fakeBridge, false);
    await page.goto(browser.url);
    await settled(page);
    await page.evaluate(() => window.dispatchEvent(new Event("kelda-close-request")));
    await page.waitForFunction(() => window.__hostCalls.length === 1);
    assert.deepEqual(await page.evaluate(() => window.__hostCalls), [{ command: "kelda_window", args: { action: "close" } }]);
    await page.close();

    const failing = await browser.context.newPage();
    await failing.addInitScript(fakeBridge, true);
    await failing.goto(browser.url);
    await settled(failing);
    await failing.evaluate(() => window.dispatchEvent(new Event("kelda-close-request")));
    await failing.getByRole("alert").filter({ hasText: "Could not save before closing. Your draft is still open." }).waitFor();
    await failing.close();
  });

  it("opens an unprotected vault once the page shows, when the opening finished while it was hidden", async () => {
    const page = await browser.context.newPage();
    await page.addInitScript(controllableVisibility, "hidden");
    await page.goto(browser.url);
    await settled(page);
    assert.equal(await page.locator(".workspace").count(), 0);
    await page.evaluate(() => window.__setVisibility("visible"));
    await workspaceShown(page);
    await page.close();
  });

  it("ignores the lock shortcut while the vault is unprotected", async () => {
    const page = await browser.openApp();
    await page.keyboard.press("Control+Shift+L");
    await page.waitForTimeout(300);
    assert.equal(await page.locator(".lock-curtain, .lock-screen").count(), 0);
    await page.close();
  });
});

describe("the title bar's navigation", () => {
  let browser;
  before(async () => {
    browser = await startBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("enables Back while the settings are open, and registers again when the title bar appears", async () => {
    const page = await browser.context.newPage();
    await page.addInitScript(() => {
      window.__navigation = [];
      window.__mountTitlebar = () => {
        window.__KELDA_TITLEBAR__ = { setNavigation: (navigation) => window.__navigation.push(navigation) };
        window.dispatchEvent(new Event("kelda-titlebar-ready"));
      };
    });
    await page.goto(browser.url);
    await settled(page);
    const last = () => page.evaluate(() => {
      const navigation = window.__navigation.at(-1);
      return navigation && { canBack: navigation.canBack, canForward: navigation.canForward };
    });
    await page.evaluate(() => window.__mountTitlebar());
    assert.deepEqual(await last(), { canBack: false, canForward: false });
    await page.getByRole("button", { name: "Settings" }).click();
    assert.deepEqual(await last(), { canBack: true, canForward: false });
    await page.evaluate(() => window.__navigation.at(-1).back());
    await page.getByRole("heading", { name: "Settings" }).waitFor({ state: "detached" });
    assert.deepEqual(await last(), { canBack: false, canForward: false });
    await page.close();
  });
});
