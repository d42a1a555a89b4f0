// A journal entry in the real desktop window: create it, choose a mood, answer a question, write
// its text, reload the window, and find all of it again.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { waitUntil, withApp } from "./harness.mjs";

// In-page helpers, installed once per page: a person's clicks and typing, through the DOM.
const HELPERS = `
  window.__journalTest = {
    button(name) {
      return [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === name || b.getAttribute("aria-label") === name);
    },
    labelled(text) {
      const label = [...document.querySelectorAll("label")].find((l) => l.textContent.includes(text));
      return label && (label.control || label.querySelector("input, textarea, select"));
    },
    editor() {
      const host = document.querySelector(".editor-host");
      return host && host.shadowRoot && host.shadowRoot.querySelector(".cm-content");
    },
    fill(field, value) {
      field.focus();
      field.value = value;
      field.dispatchEvent(new Event("input", { bubbles: true }));
    },
    state() {
      const mood = [...document.querySelectorAll(".mood")].find((b) => b.getAttribute("aria-pressed") === "true");
      const answer = this.labelled("What am I feeling, and what has shaped that feeling?");
      const editor = this.editor();
      const status = document.querySelector(".check-in-footer [role=status]");
      return {
        hash: location.hash,
        mood: mood ? mood.textContent : null,
        answer: answer ? answer.value : null,
        text: editor ? editor.textContent : null,
        status: status ? status.textContent : null,
      };
    },
  };
  return true;`;

const run = (app, body) => app.execute(`return (() => { const t = window.__journalTest; ${body} })();`);

describe("a journal entry in the desktop window", () => {
  test("is kept with its mood, answer and text across a reload", () =>
    withApp(async (app) => {
      await waitUntil(() => app.execute("return !!document.querySelector('.journal-home');"), { timeout: 30_000, message: "the journal home" });
      await app.execute(HELPERS);
      await run(app, 't.button("New entry").click(); return true;');
      await waitUntil(() => run(app, "return !!t.editor();"), { message: "the entry's text editor" });

      await run(app, 't.button("Calm").click(); return true;');
      await run(app, 't.fill(t.labelled("What am I feeling, and what has shaped that feeling?"), "Quiet and glad"); return true;');
      await waitUntil(async () => (await run(app, "return t.state().status;")) === "Saved on this device", {
        message: "the check-in saved",
      });
      await run(app, 'const e = t.editor(); e.focus(); document.execCommand("insertText", false, "Snow on the hills."); return true;');
      await waitUntil(async () => (await run(app, "return t.state().text;")) === "Snow on the hills.", { message: "the typed text" });
      // The text saves itself half a second after the last keystroke.
      await new Promise((resolve) => setTimeout(resolve, 1500));
      const before = await run(app, "return t.state();");

      await app.execute("location.reload(); return true;");
      await waitUntil(
        async () => {
          await app.execute(HELPERS);
          return run(app, "return !!t.editor() && t.state().text !== '';");
        },
        { timeout: 30_000, message: "the entry after the reload" },
      );
      const after = await run(app, "return t.state();");
      assert.deepEqual(
        { hash: after.hash, mood: after.mood, answer: after.answer, text: after.text },
        { hash: before.hash, mood: "Calm", answer: "Quiet and glad", text: "Snow on the hills." },
      );
    }));
});
