// The workspace's panes in the real desktop window: text typed into the second pane is saved by
// the close request that ends the app, and is there when the app starts again.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { PRODUCT_NAME, requestSystemClose, systemWindows, waitUntil, withApp } from "./harness.mjs";

// In-page helpers: a person's clicks and typing, through the DOM.
const HELPERS = `
  window.__workspaceTest = {
    menuItem(name) {
      return [...document.querySelectorAll("[role=menuitem]")].find((item) => item.textContent.trim() === name);
    },
    tabs(pane) {
      return [...document.querySelectorAll('[data-pane="' + pane + '"] [role=tab]')];
    },
    editor(pane) {
      const host = document.querySelector('[data-pane="' + pane + '"] .editor-host');
      return host && host.shadowRoot && host.shadowRoot.querySelector(".cm-content");
    },
  };
  return true;`;

const run = (app, body) => app.execute(`return (() => { const t = window.__workspaceTest; ${body} })();`);

describe("the workspace's panes in the desktop window", () => {
  test("text in the second pane survives a close request and a restart", async () => {
    const slug = await withApp(async (app) => {
      await waitUntil(() => app.execute("return !!document.querySelector('.journal-home');"), { timeout: 30_000, message: "the journal home" });
      await app.execute(HELPERS);
      for (const count of [1, 2]) {
        await run(app, 'document.querySelector("[aria-label=\'First pane actions\']").click(); return true;');
        await waitUntil(() => run(app, 'return !!t.menuItem("New entry");'), { message: "the pane actions menu" });
        await run(app, 't.menuItem("New entry").click(); return true;');
        await waitUntil(() => run(app, `return t.tabs(1).length === ${count} && !!t.editor(1);`), { message: `entry ${count} in pane 1` });
      }
      await run(app, 't.tabs(1)[0].dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 40, clientY: 40 })); return true;');
      await waitUntil(() => run(app, 'return !!t.menuItem("Move to new pane");'), { message: "the tab menu" });
      await run(app, 't.menuItem("Move to new pane").click(); return true;');
      await waitUntil(() => run(app, "return !!t.editor(2);"), { message: "the second pane's text editor" });

      await run(app, 'const e = t.editor(2); e.focus(); document.execCommand("insertText", false, "Kept beside the other entry."); return true;');
      await waitUntil(async () => (await run(app, "return t.editor(2).textContent;")) === "Kept beside the other entry.", { message: "the typed text" });
      const shown = await run(app, 'return t.tabs(2)[0].getAttribute("href");');

      const windows = (await systemWindows()).filter((w) => w.title === PRODUCT_NAME);
      await requestSystemClose(windows[0].id);
      await waitUntil(async () => (await systemWindows()).every((w) => w.title !== PRODUCT_NAME), { timeout: 20_000, message: "the window to close" });
      return shown;
    });
    assert.match(slug, /^#\/notes\//);

    await withApp(async (app) => {
      await waitUntil(() => app.execute("return !!document.querySelector('.journal-home');"), { timeout: 30_000, message: "the journal home" });
      await app.execute("location.hash = arguments[0]; return true;", [slug]);
      await app.execute(HELPERS);
      await waitUntil(async () => (await run(app, "const e = t.editor(1); return e ? e.textContent : '';")) === "Kept beside the other entry.", {
        timeout: 20_000,
        message: "the text after the restart",
      });
    });
  });
});
