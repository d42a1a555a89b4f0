// The journal's CSV export in the real desktop window: the file lands in the Downloads folder
// under its suggested name, a second export of the same day never replaces the first, and the
// page says in a toast under which name each one was saved, or, in the error tone, why it was not.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";
import { downloadsDir, waitUntil, withApp } from "./harness.mjs";

// In-page helpers, installed once per page: a person's clicks and typing, through the DOM.
const HELPERS = `
  window.__downloadTest = {
    button(name, root = document) {
      return [...root.querySelectorAll("button")].find((b) => b.textContent.trim() === name);
    },
    labelled(text) {
      const label = [...document.querySelectorAll("label")].find((l) => l.textContent.includes(text));
      return label && (label.control || label.querySelector("input, textarea, select"));
    },
    fill(field, value) {
      field.focus();
      field.value = value;
      field.dispatchEvent(new Event("input", { bubbles: true }));
    },
    confirmButton() {
      const dialog = document.querySelector("[role=dialog]");
      return dialog && this.button("Export CSV", dialog);
    },
    toasts(kind = ".toast") {
      return [...document.querySelectorAll(kind + " > span")].map((text) => text.textContent);
    },
  };
  return true;`;

const run = (app, body) => app.execute(`return (() => { const t = window.__downloadTest; ${body} })();`);

const ANSWER = 'Quiet, and "glad"';

async function shownToast(app, text) {
  await waitUntil(async () => (await run(app, "return t.toasts();")).includes(text), { message: `the toast "${text}"` });
}

/** Asks for the CSV export and confirms it once the dialog shows. */
async function exportCsv(app) {
  await run(app, 't.button("Export CSV").click(); return true;');
  await waitUntil(() => run(app, "return !!t.confirmButton();"), { message: "the export's confirmation" });
  await run(app, "t.confirmButton().click(); return true;");
}

async function exportedFiles(count) {
  return waitUntil(
    () => {
      const names = readdirSync(downloadsDir()).filter((name) => name.endsWith(".csv")).sort();
      return names.length === count && names;
    },
    { timeout: 15_000, message: `${count} exported CSV file(s)` },
  );
}

describe("downloads in the desktop window", () => {
  test("the CSV export lands in the Downloads folder, a second one gets its own name, and each says where", () =>
    withApp(async (app) => {
      await waitUntil(() => app.execute("return !!document.querySelector('.journal-home');"), { timeout: 30_000, message: "the journal home" });
      await app.execute(HELPERS);
      await run(app, 't.button("New entry").click(); return true;');
      await waitUntil(() => run(app, 'return !!t.labelled("What am I feeling, and what has shaped that feeling?");'), { message: "the check-in form" });
      await run(app, `t.fill(t.labelled("What am I feeling, and what has shaped that feeling?"), ${JSON.stringify(ANSWER)}); return true;`);
      await waitUntil(async () => (await run(app, 'return document.querySelector(".check-in-footer [role=status]").textContent;')) === "Saved on this device", {
        message: "the check-in saved",
      });

      await run(app, 't.button("← Journal").click(); return true;');
      await waitUntil(() => run(app, 'return !!t.button("Export CSV");'), { message: "the journal home with its CSV export" });
      const today = await app.execute("return new Date().toLocaleDateString('sv');");

      await exportCsv(app);
      const [first] = await exportedFiles(1);
      assert.equal(first, `wenlo-journal-${today}.csv`);
      const csv = readFileSync(join(downloadsDir(), first), "utf8");
      const [header, row] = csv.split("\r\n");
      assert.match(header, /^"Title","Entry date","Mood"/);
      assert.ok(row.includes(`"${today}"`) && row.includes('"Quiet, and ""glad"""'), row);
      await shownToast(app, `Saved to Downloads as ${first}`);

      await exportCsv(app);
      assert.deepEqual(await exportedFiles(2), [`wenlo-journal-${today} (1).csv`, first]);
      await shownToast(app, `Saved to Downloads as wenlo-journal-${today} (1).csv`);
      assert.equal(readFileSync(join(downloadsDir(), first), "utf8"), csv, "the first export is kept as it was");
    }));

  test("an export that cannot be saved says why, in the error tone", () =>
    withApp(async (app) => {
      await waitUntil(() => app.execute("return !!document.querySelector('.journal-home');"), { timeout: 30_000, message: "the journal home" });
      await app.execute(HELPERS);
      await waitUntil(() => run(app, 'return !!t.button("Export CSV");'), { message: "the CSV export" });
      // A file where the Downloads folder should be: the export cannot be written.
      const folder = downloadsDir();
      rmSync(folder, { recursive: true });
      writeFileSync(folder, "");
      try {
        await exportCsv(app);
        const shown = await waitUntil(() => run(app, 'return t.toasts(".toast-error").find((text) => text.startsWith("Could not save "));'), {
          message: "the failure toast",
        });
        assert.match(shown, /^Could not save wenlo-journal-\d{4}-\d{2}-\d{2}\.csv: \S/);
        assert.deepEqual(await run(app, "return t.toasts();"), [shown], "no success is claimed");
      } finally {
        rmSync(folder);
        mkdirSync(folder);
      }
    }));
});
