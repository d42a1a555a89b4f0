// The notes tree in the real desktop window: deleting a folder says where its contents go, keeps
// them in the Vault, undoes, and the Vault itself refuses; "Copy link" puts on the system
// clipboard a link that opens the page.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { waitUntil, withApp } from "./harness.mjs";

// In-page helpers, installed once per page: a person's clicks and typing, through the DOM.
const HELPERS = `
  window.__treeTest = {
    button(name, root = document) {
      return [...root.querySelectorAll("button")].find((b) => b.textContent.trim() === name || b.getAttribute("aria-label") === name);
    },
    treeLink(title) {
      return [...document.querySelectorAll(".notes-tree a")].find((a) => a.firstElementChild.textContent === title);
    },
    row(title) {
      return [...document.querySelectorAll(".folder-entry")].find((r) => r.querySelector("strong").textContent === title);
    },
    rows() {
      return [...document.querySelectorAll(".folder-entry strong")].map((title) => title.textContent);
    },
    heading() {
      const heading = document.querySelector(".folder-view h1");
      return heading ? heading.textContent : null;
    },
    create(label, title) {
      const opener = [...document.querySelectorAll(".inline-create-open")].find((b) => b.textContent.trim().endsWith(label));
      if (opener) opener.click();
      return new Promise((resolve) => setTimeout(() => {
        const field = document.querySelector('.inline-create input[aria-label="' + label + '"]');
        field.value = title;
        field.dispatchEvent(new Event("input", { bubbles: true }));
        setTimeout(() => {
          field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
          resolve(true);
        }, 50);
      }, 50));
    },
    menuItem(name) {
      return [...document.querySelectorAll("[role=menuitem]")].find((item) => item.querySelector(".menu-label").textContent === name);
    },
    dialog() {
      const dialog = document.querySelector("[role=dialog]");
      return dialog && {
        title: dialog.querySelector("h2").textContent,
        texts: [...dialog.querySelectorAll("p")].map((text) => text.textContent),
        buttons: [...dialog.querySelectorAll("button")].map((button) => button.textContent),
      };
    },
    toast(text) {
      return [...document.querySelectorAll(".toast")].find((toast) => toast.textContent.includes(text));
    },
  };
  return true;`;

const run = (app, body) => app.executeAsync(`const done = arguments[arguments.length - 1]; Promise.resolve((() => { const t = window.__treeTest; ${body} })()).then(done, (error) => done("error: " + error));`);

async function until(app, body, message) {
  return waitUntil(() => run(app, body), { timeout: 15_000, message });
}

/** The journal home with the helpers, then the Vault's folder view. */
async function openVault(app) {
  await waitUntil(() => app.execute("return !!document.querySelector('.notes-tree');"), { timeout: 30_000, message: "the notes tree" });
  await app.execute(HELPERS);
  await run(app, 't.treeLink("Vault").click(); return true;');
  await until(app, 'return t.heading() === "Vault";', "the Vault");
}

async function createIn(app, label, title) {
  await run(app, `return t.create(${JSON.stringify(label)}, ${JSON.stringify(title)});`);
  await until(app, `return !!t.row(${JSON.stringify(title)});`, `the row ${title}`);
}

/** The WebDriver id of the element the selector finds. */
async function elementId(app, selector) {
  return Object.values(await app.session.findElement(selector))[0];
}

async function openMenuItem(app, button, item) {
  await run(app, `t.button(${JSON.stringify(button)}).click(); return true;`);
  await until(app, `return !!t.menuItem(${JSON.stringify(item)});`, `the menu item ${item}`);
  await run(app, `t.menuItem(${JSON.stringify(item)}).click(); return true;`);
}

describe("the notes tree in the desktop window", () => {
  test("deletes a folder into the Vault after saying so, undoes it, and refuses the Vault", () =>
    withApp(async (app) => {
      await openVault(app);
      await createIn(app, "New folder in Vault", "Old projects");
      await run(app, 't.row("Old projects").querySelector(".entry-open").click(); return true;');
      await until(app, 'return t.heading() === "Old projects";', "the folder Old projects");
      await createIn(app, "New entry in Old projects", "Draft one");
      await createIn(app, "New entry in Old projects", "Draft two");
      await createIn(app, "New folder in Old projects", "Sketches");

      await openMenuItem(app, "Folder actions", "Delete…");
      assert.deepEqual(await until(app, "return t.dialog();", "the delete dialog"), {
        title: "Delete Old projects?",
        texts: ["Its 2 notes and 1 folder move to Vault.", "Nothing is deleted except the folder."],
        buttons: ["Cancel", "Delete folder"],
      });
      await run(app, 't.button("Delete folder", document.querySelector("[role=dialog]")).click(); return true;');
      await until(app, 'return t.heading() === "Vault" && !!t.toast("Deleted folder Old projects");', "the Vault after the deletion");
      const inVault = await run(app, "return t.rows();");
      for (const title of ["Draft one", "Draft two", "Sketches"]) assert.ok(inVault.includes(title), `${title} in ${inVault}`);
      assert.ok(!inVault.includes("Old projects"));

      await run(app, 't.button("Undo", t.toast("Deleted folder Old projects")).click(); return true;');
      await until(app, 'return t.heading() === "Old projects";', "the folder back after Undo");
      assert.deepEqual((await run(app, "return t.rows();")).sort(), ["Draft one", "Draft two", "Sketches"]);

      await run(app, 't.treeLink("Vault").click(); return true;');
      await until(app, 'return t.heading() === "Vault";', "the Vault");
      await openMenuItem(app, "Folder actions", "Delete…");
      await until(app, 'return !!t.toast("Captures land here.");', "the Vault's lock notice");
      assert.equal(await run(app, "return t.dialog();"), null);
    }));

  test("copies a page's link to the clipboard, and the link opens the page", () =>
    withApp(async (app) => {
      await openVault(app);
      await createIn(app, "New entry in Vault", "Reading list");
      // The clipboard takes text only from a person's gesture: the menu item gets a real click.
      await run(app, 't.button("Actions for Reading list").click(); return true;');
      await until(app, 'const item = t.menuItem("Copy link"); if (item) item.dataset.clickMe = ""; return !!item;', "the menu item Copy link");
      await app.session.command("POST", `/element/${await elementId(app, "[data-click-me]")}/click`, {});
      await until(app, 'return !!t.toast("Copied link");', "the toast Copied link");

      // Pasted into a field as a person would: Ctrl+V from the keyboard into the search field.
      await run(app, 'const field = document.querySelector(".inline-create-open"); field.click(); return true;');
      const field = await elementId(app, '.inline-create input[aria-label="New entry in Vault"]');
      await app.session.command("POST", `/element/${field}/value`, { text: "\uE009v\uE009" });
      const link = await until(app, 'const f = document.querySelector(".inline-create input"); return f && f.value;', "the pasted link");
      assert.equal(link, "wenlo://localhost/#/notes/reading-list");

      await app.execute(`location.href = ${JSON.stringify(link)}; return true;`);
      await waitUntil(
        () => app.execute('const title = document.querySelector("input[aria-label=Title]"); return title && title.value;'),
        { timeout: 30_000, message: "the page opened by the link" },
      ).then((title) => assert.equal(title, "Reading list"));
    }));
});
