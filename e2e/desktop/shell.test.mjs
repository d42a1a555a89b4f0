// The first start and the lock screen in the real desktop window: the vault is created without
// asking, protected with a passphrase, locked, refused a wrong passphrase and unlocked again.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { sleep, waitUntil, withApp } from "./harness.mjs";

const PASSPHRASE = "a quiet morning by the lake";
const WRONG_PASSPHRASE = "a noisy evening in town";
const UNLOCK_REFUSED = "Could not unlock. Check your passphrase or restore a valid backup.";

// In-page helpers, installed once per page: what a person clicks and types, through the DOM.
const HELPERS = `
  window.__shellTest = {
    button(name) {
      return [...document.querySelectorAll("button")].find(
        (b) => b.textContent.trim() === name || b.getAttribute("aria-label") === name);
    },
    field(labelText, root = document) {
      const label = [...root.querySelectorAll("label")].find((l) => l.textContent.trim().startsWith(labelText));
      return label && label.querySelector("input");
    },
    fill(field, value) {
      field.focus();
      field.value = value;
      field.dispatchEvent(new Event("input", { bubbles: true }));
    },
    screen() {
      if (document.querySelector(".lock-screen")) return "lock";
      if (document.querySelector(".workspace")) return "workspace";
      return "opening";
    },
    alert() {
      return [...document.querySelectorAll("[role=alert]")].map((a) => a.textContent.trim()).join(" | ");
    },
  };
  return true;`;

const run = (app, body) => app.execute(`return (() => { const t = window.__shellTest; ${body} })();`);

async function waitForScreen(app, screen) {
  await waitUntil(
    async () => {
      await app.execute(HELPERS);
      return (await run(app, "return t.screen();")) === screen;
    },
    { timeout: 30_000, message: `the ${screen} screen` },
  );
}

async function unlockWith(app, passphrase) {
  await waitUntil(() => run(app, 'const b = t.button("Unlock your space"); return !!b && !b.disabled;'), {
    message: "the unlock button",
  });
  // Type until the field keeps the text: the lock screen clears its fields after a refusal.
  await waitUntil(
    async () => {
      await run(app, `t.fill(t.field("Passphrase"), ${JSON.stringify(passphrase)}); return true;`);
      await sleep(300);
      return (await run(app, 'return t.field("Passphrase").value;')) === passphrase;
    },
    { message: "the typed passphrase" },
  );
  await run(app, 't.button("Unlock your space").click(); return true;');
}

async function setProtection(app, on) {
  await run(app, 't.button("Settings").click(); return true;');
  await waitUntil(() => run(app, "return !!document.querySelector('[role=switch]');"), { message: "the settings page" });
  await run(app, "document.querySelector('[role=switch]').click(); return true;");
  if (!on) return;
  await waitUntil(() => run(app, "return !!document.querySelector('[data-password-prompt]');"), {
    message: "the passphrase prompt",
  });
  await run(
    app,
    `const prompt = document.querySelector('[data-password-prompt]');
     t.fill(t.field("New passphrase", prompt), ${JSON.stringify(PASSPHRASE)});
     t.fill(t.field("Repeat passphrase", prompt), ${JSON.stringify(PASSPHRASE)});
     return true;`,
  );
  await run(app, 't.button("Continue").click(); return true;');
}

describe("the vault in the desktop window", () => {
  test("opens without asking, then protects, locks, refuses a wrong passphrase and unlocks", () =>
    withApp(async (app) => {
      await waitForScreen(app, "workspace");

      await setProtection(app, true);
      await waitForScreen(app, "lock");

      await unlockWith(app, WRONG_PASSPHRASE);
      await waitUntil(async () => (await run(app, "return t.alert();")).includes(UNLOCK_REFUSED), {
        timeout: 15_000,
        message: "the refusal of the wrong passphrase",
      });

      await unlockWith(app, PASSPHRASE);
      await waitForScreen(app, "workspace").catch(async (error) => {
        throw new Error(`${error.message}; alerts: ${await run(app, "return t.alert();")}`);
      });
      const page = await app.execute("return document.documentElement.outerHTML;");
      assert.ok(!page.includes(PASSPHRASE), "the passphrase is nowhere in the page");

      // Leave the data folder as other desktop tests expect it: opening without asking.
      await setProtection(app, false);
      await waitUntil(() => run(app, "return document.querySelector('[role=switch]').checked === false;"), {
        timeout: 15_000,
        message: "protection turned off",
      });
    }));
});
