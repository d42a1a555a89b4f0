import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { controllableVisibility, diskFull, replaceStoredVault, settled, startBrowser, storedVault, workspaceShown } from "./harness.mjs";

const PASSPHRASE = "a quiet morning by the lake";

async function turnProtectionOn(page) {
  await page.getByRole("button", { name: "Settings" }).click();
  await page.getByRole("switch", { name: "Password protection" }).click();
  const prompt = page.locator("[data-password-prompt]");
  await prompt.getByLabel("New passphrase").fill(PASSPHRASE);
  await prompt.getByLabel("Repeat passphrase").fill(PASSPHRASE);
  await Promise.all([page.waitForEvent("load"), prompt.getByRole("button", { name: "Continue" }).click()]);
  await settled(page);
}

function flipCharacter(text, index) {
  return text.slice(0, index) + (text[index] === "A" ? "B" : "A") + text.slice(index + 1);
}

describe("the vault in the browser", () => {
  let browser;
  before(async () => {
    browser = await startBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("creates a vault without asking on first start, and opens it again after a reload", async () => {
    const page = await browser.openApp();
    await workspaceShown(page);
    const first = await storedVault(page);
    assert.ok(first.current, "a vault was stored");
    assert.deepEqual(Object.keys(JSON.parse(first.current)), ["version", "app", "kdf", "iterations", "salt", "iv", "ciphertext"]);
    assert.equal(first.deviceAccess?.salt, JSON.parse(first.current).salt);
    await page.reload();
    await settled(page);
    await workspaceShown(page);
    assert.equal(await page.locator(".lock-screen").count(), 0);
    assert.equal((await storedVault(page)).current, first.current);
    await page.close();
  });

  it("protects, locks, refuses a wrong passphrase and unlocks with the right one", async () => {
    const page = await browser.openApp();
    await turnProtectionOn(page);
    assert.equal((await storedVault(page)).deviceAccess, null);
    const field = page.getByLabel("Passphrase", { exact: true });
    await page.getByRole("button", { name: "Unlock your space" }).waitFor();
    await field.fill("a noisy evening in town");
    await page.getByRole("button", { name: "Unlock your space" }).click();
    await page.getByRole("alert").filter({ hasText: "Could not unlock. Check your passphrase or restore a valid backup." }).waitFor();
    assert.equal(await field.inputValue(), "");
    await field.fill(PASSPHRASE);
    await page.getByRole("button", { name: "Unlock your space" }).click();
    await workspaceShown(page);
    const html = await page.content();
    assert.ok(!html.includes(PASSPHRASE), "the passphrase is not in the page");
    await Promise.all([page.waitForEvent("load"), page.keyboard.press("Control+Shift+L")]);
    await settled(page);
    await page.getByRole("button", { name: "Unlock your space" }).waitFor();
    await page.close();
  });

  it("locks a protected vault at once when the page is hidden", async () => {
    const page = await browser.context.newPage();
    await page.addInitScript(controllableVisibility, "visible");
    await page.goto(browser.url);
    await settled(page);
    await page.getByLabel("Passphrase", { exact: true }).fill(PASSPHRASE);
    await page.getByRole("button", { name: "Unlock your space" }).click();
    await workspaceShown(page);
    await Promise.all([page.waitForEvent("load"), page.evaluate(() => window.__setVisibility("hidden"))]);
    await settled(page);
    await page.getByRole("button", { name: "Unlock your space" }).waitFor();
    await page.close();
  });

  it("keeps the vault open with the curtain's message when drafts cannot be saved before locking", async () => {
    const page = await browser.openApp();
    await page.getByLabel("Passphrase", { exact: true }).fill(PASSPHRASE);
    await page.getByRole("button", { name: "Unlock your space" }).click();
    await workspaceShown(page);
    await page.getByRole("button", { name: "New entry", exact: true }).first().click();
    const text = page.getByRole("textbox", { name: "Your journal" });
    await text.click();
    await diskFull(page);
    await page.keyboard.type("Words that must not be lost");
    await page.keyboard.press("Control+Shift+L");
    const curtain = page.locator(".lock-curtain");
    await curtain.getByText("Save failed. Your draft is still in memory.").waitFor();
    await curtain.getByRole("button", { name: "Return to your draft" }).click();
    await curtain.waitFor({ state: "detached" });
    assert.match(await text.textContent(), /Words that must not be lost/);
    await diskFull(page, false);
    await page.close();
  });

  for (const member of ["salt", "iv", "ciphertext"]) {
    it(`refuses to open a vault whose ${member} was altered, and leaves it as it was`, async () => {
      const page = await browser.openApp();
      const { current } = await storedVault(page);
      const envelope = JSON.parse(current);
      const tampered = JSON.stringify({ ...envelope, [member]: flipCharacter(envelope[member], 3) });
      await replaceStoredVault(page, tampered);
      await page.reload();
      await settled(page);
      await page.getByLabel("Passphrase", { exact: true }).fill(PASSPHRASE);
      await page.getByRole("button", { name: "Unlock your space" }).click();
      await page.getByRole("alert").filter({ hasText: "Could not unlock. Check your passphrase or restore a valid backup." }).waitFor();
      assert.equal((await storedVault(page)).current, tampered);
      await replaceStoredVault(page, current);
      await page.close();
    });
  }

  it("locks a protected vault after five idle minutes", async () => {
    const page = await browser.context.newPage();
    await page.clock.install();
    await page.goto(browser.url);
    await settled(page);
    await page.getByLabel("Passphrase", { exact: true }).fill(PASSPHRASE);
    await page.getByRole("button", { name: "Unlock your space" }).click();
    await workspaceShown(page);
    await page.clock.runFor(290000);
    assert.equal(await page.locator(".workspace").count(), 1);
    await Promise.all([page.waitForEvent("load"), page.clock.runFor(11000)]);
    await settled(page);
    await page.getByRole("button", { name: "Unlock your space" }).waitFor();
    await page.close();
  });
});
