// The desktop host, driven as a person's desktop would: the real executable in
// a frameless window under Xvfb with openbox, through WebKitWebDriver.
import assert from "node:assert/strict";
import { symlinkSync, writeFileSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, test } from "node:test";
import {
  APP_URL,
  PRODUCT_NAME,
  appProcesses,
  localFilesDir,
  placeLocalFile,
  requestSystemClose,
  sleep,
  systemWindows,
  waitUntil,
  withApp,
} from "./harness.mjs";

const TOKEN = "123e4567-e89b-12d3-a456-426614174000";
const token = (n) => `${String(n).padStart(8, "0")}-e89b-12d3-a456-426614174000`;

const GLYPHS = {
  back: "M14 6l-6 6 6 6M8 12h12",
  forward: "M10 6l6 6-6 6M4 12h12",
  minimize: "M5 12h14",
  maximize: "M6 6h12v12H6z",
  restore: "M8 8h10v10H8zM6 15H4V4h11v2",
  close: "M6 6l12 12M18 6L6 18",
};

// Everything about the title bar that the page's scripts and style sheet rely on, read from the page.
const READ_TITLEBAR = `
  const button = (node) => node && ({
    tag: node.tagName.toLowerCase(), className: node.className, type: node.type,
    label: node.getAttribute("aria-label"), title: node.title, disabled: node.disabled,
    svg: node.querySelector("svg") && {
      viewBox: node.querySelector("svg").getAttribute("viewBox"),
      hidden: node.querySelector("svg").getAttribute("aria-hidden"),
      paths: [...node.querySelectorAll("svg path")].map((p) => p.getAttribute("d")),
    },
  });
  const bars = document.querySelectorAll("[data-kelda-titlebar]");
  const bar = bars[0];
  const nav = bar.querySelector("nav");
  const controls = bar.querySelector(".kelda-window-controls");
  const status = bar.querySelector(".kelda-window-status");
  return {
    count: bars.length,
    firstChildOfBody: document.body.firstElementChild === bar,
    desktop: document.documentElement.getAttribute("data-kelda-desktop"),
    tag: bar.tagName.toLowerCase(), className: bar.className, ariaLabel: bar.getAttribute("aria-label"),
    marker: bar.getAttribute("data-kelda-titlebar"),
    nav: { tag: nav.tagName.toLowerCase(), className: nav.className, label: nav.getAttribute("aria-label"),
           buttons: [...nav.querySelectorAll("button")].map(button) },
    drag: { tag: bar.querySelector(".kelda-titlebar-drag").tagName.toLowerCase(),
            text: bar.querySelector(".kelda-titlebar-drag").textContent },
    controls: { tag: controls.tagName.toLowerCase(), buttons: [...controls.querySelectorAll("button")].map(button) },
    status: { tag: status.tagName.toLowerCase(), role: status.getAttribute("role"), text: status.textContent },
    handles: [...document.querySelectorAll(".kelda-window-resize")].map((h) => ({
      tag: h.tagName.toLowerCase(), className: h.className, hidden: h.getAttribute("aria-hidden") })),
    controller: typeof window.__KELDA_TITLEBAR__ === "object" &&
      typeof window.__KELDA_TITLEBAR__.setNavigation === "function" &&
      typeof window.__KELDA_TITLEBAR__.dispose === "function",
  };`;

const expectedButton = (label, glyph, className = "kelda-window-button", disabled = false) => ({
  tag: "button", className, type: "button", label, title: label, disabled,
  svg: { viewBox: "0 0 24 24", hidden: "true", paths: [GLYPHS[glyph]] },
});

describe("main window and title bar", () => {
  test("the title bar mounts once with every element", () =>
    withApp(async (app) => {
      const bar = await app.execute(READ_TITLEBAR);
      assert.deepEqual(bar, {
        count: 1,
        firstChildOfBody: true,
        desktop: "",
        tag: "header",
        className: "kelda-titlebar",
        ariaLabel: `${PRODUCT_NAME} window`,
        marker: "",
        nav: {
          tag: "nav", className: "kelda-titlebar-navigation", label: "Window navigation",
          buttons: [expectedButton("Back", "back", undefined, true), expectedButton("Forward", "forward", undefined, true)],
        },
        drag: { tag: "div", text: PRODUCT_NAME },
        controls: {
          tag: "div",
          buttons: [
            expectedButton("Minimize window", "minimize"),
            expectedButton("Maximize window", "maximize"),
            expectedButton("Close window", "close", "kelda-window-button kelda-window-close"),
          ],
        },
        status: { tag: "span", role: "status", text: "" },
        handles: ["north", "south", "east", "west", "north-east", "north-west", "south-east", "south-west"].map(
          (edge) => ({ tag: "div", className: `kelda-window-resize kelda-window-resize-${edge}`, hidden: "true" })),
        controller: true,
      });
      // The first `state` reply has arrived and marked the root.
      await waitUntil(() => app.execute(`return document.documentElement.getAttribute("data-kelda-maximized") === "false";`),
        { message: "data-kelda-maximized" });

      // The application drives Back and Forward through the controller.
      const navigation = await app.execute(`
        const bar = window.__KELDA_TITLEBAR__;
        window.__backs = 0;
        bar.setNavigation({ canBack: true, canForward: false, back: () => { window.__backs += 1; }, forward: () => {} });
        const [back, forward] = document.querySelectorAll(".kelda-titlebar-navigation button");
        back.click();
        return { back: back.disabled, forward: forward.disabled, backs: window.__backs };`);
      assert.deepEqual(navigation, { back: false, forward: true, backs: 1 });

      // A reload gets a title bar again, still exactly one.
      await app.execute("location.reload();");
      await sleep(300);
      await app.waitForPage();
      await app.waitForTitlebar();
      assert.equal(await app.execute(`return document.querySelectorAll("[data-kelda-titlebar]").length;`), 1);

      // The page is the embedded content: its style sheet applies and its script module ran.
      await waitUntil(() => app.execute(`return document.getElementById("app")?.childElementCount > 0;`),
        { message: "the application to render" });
      const page = await app.execute(`return {
        styled: getComputedStyle(document.querySelector(".kelda-titlebar")).height,
        bridge: typeof window.__WENLO_BRIDGE__?.invoke };`);
      assert.deepEqual(page, { styled: "36px", bridge: "function" });
    }));

  test("kelda_window answers state, and toggle-maximize flips it and the page's marker", () =>
    withApp(async (app) => {
      assert.deepEqual(await app.invoke("kelda_window", { action: "state" }), { ok: true, value: { maximized: false } });

      const maximized = () => app.execute(`return document.documentElement.getAttribute("data-kelda-maximized");`);
      const maximizeButton = () => app.execute(`
        const b = document.querySelectorAll(".kelda-window-controls button")[1];
        return [b.getAttribute("aria-label"), b.title, b.querySelector("path").getAttribute("d")];`);

      await app.execute(`document.querySelectorAll(".kelda-window-controls button")[1].click();`);
      await waitUntil(async () => (await maximized()) === "true", { message: "maximised marker" });
      assert.deepEqual(await maximizeButton(), ["Restore window", "Restore window", GLYPHS.restore]);
      assert.deepEqual(await app.invoke("kelda_window", { action: "state" }), { ok: true, value: { maximized: true } });
      const rect = await app.session.windowRect();
      assert.ok(rect.width > 1100 && rect.height > 760, `maximised window is ${rect.width}×${rect.height}`);

      assert.deepEqual(await app.invoke("kelda_window", { action: "toggle-maximize" }),
        { ok: true, value: { maximized: false } });
      await app.execute(`document.querySelectorAll(".kelda-window-controls button")[1].click();`);
      await waitUntil(async () => (await maximized()) === "true", { message: "maximised again" });
      await app.execute(`document.querySelectorAll(".kelda-window-controls button")[1].click();`);
      await waitUntil(async () => (await maximized()) === "false", { message: "restored" });
      assert.deepEqual(await maximizeButton(), ["Maximize window", "Maximize window", GLYPHS.maximize]);
      const restored = await app.session.windowRect();
      assert.deepEqual([restored.width, restored.height], [1100, 760]);
    }));

  test("unknown actions and commands are refused by argument decoding", () =>
    withApp(async (app) => {
      assert.deepEqual(await app.invoke("kelda_window", { action: "maximize" }), {
        ok: false,
        error: 'Invalid arguments for command kelda_window: unknown window action "maximize"; expected one of state, ' +
          "minimize, toggle-maximize, close, drag, resize-north, resize-south, resize-east, resize-west, " +
          "resize-north-east, resize-north-west, resize-south-east, resize-south-west",
      });
      assert.deepEqual(await app.invoke("kelda_window", {}),
        { ok: false, error: 'Invalid arguments for command kelda_window: missing required key "action"' });
      assert.deepEqual(await app.invoke("kelda_new_window", { token: 7 }),
        { ok: false, error: 'Invalid arguments for command kelda_new_window: "token" must be a string' });
      assert.deepEqual(await app.invoke("shell_open", { path: "/" }), { ok: false, error: 'Unknown command "shell_open"' });
    }));

  test("a system close request reaches the page and leaves the window open; close closes it", () =>
    withApp(async (app) => {
      // This page counts close requests and answers none of them (the application's own
      // handler, which saves and closes, does not get to see them).
      await app.execute(`window.__closeRequests = 0;
        window.addEventListener("kelda-close-request", (event) => {
          event.stopImmediatePropagation();
          window.__closeRequests += 1;
        }, { capture: true });`);
      const windows = (await systemWindows()).filter((w) => w.title === PRODUCT_NAME);
      assert.equal(windows.length, 1);

      await requestSystemClose(windows[0].id);
      await waitUntil(() => app.execute("return window.__closeRequests === 1;"), { message: "the close request event" });
      await sleep(500);
      assert.equal((await app.windowHandles()).length, 1);
      assert.equal((await systemWindows()).filter((w) => w.title === PRODUCT_NAME).length, 1);

      // The title bar's Close button is a close request too, not a close.
      await app.execute(`document.querySelector(".kelda-window-close").click();`);
      await waitUntil(() => app.execute("return window.__closeRequests === 2;"), { message: "the second close request" });
      assert.equal((await app.windowHandles()).length, 1);

      // The page answers with `close`: the window goes, and with the last window the process.
      const watched = Boolean(process.env.WENLO_WEBDRIVER_PID);
      if (watched) assert.equal((await appProcesses()).length, 1);
      await app.fire("kelda_window", { action: "close" });
      await waitUntil(async () => (await systemWindows()).every((w) => w.title !== PRODUCT_NAME),
        { message: "the window to close" });
      if (watched) {
        await waitUntil(async () => (await appProcesses()).length === 0, { message: "the app process to end" });
      }
    }));

  test("navigation outside the allow-list is refused and the page stays", () =>
    withApp(async (app) => {
      for (const target of ["https://example.com/", "http://127.0.0.1:4194/index.html", "file:///etc/passwd",
        "wenlo://example.com/index.html", "data:text/html,<p>x</p>", "about:blank"]) {
        await app.execute("window.__stay = true; location.href = arguments[0];", [target]);
        await sleep(400);
        assert.deepEqual(
          await app.execute('return [location.href.split("#")[0], window.__stay === true];'),
          [APP_URL, true],
          target,
        );
      }
      // The web form of the application origin is allowed, and shown from the host's own content
      // in the direct form (no request leaves the process).
      await app.execute(`location.href = "http://wenlo.localhost/index.html?web-form=1";`);
      await app.waitForPage(`${APP_URL}?web-form=1`);
      await app.waitForTitlebar();

      // A link with a target is refused as well: no window opens.
      await app.execute(`const a = document.createElement("a"); a.href = "https://example.com/"; a.target = "_blank";
        document.body.append(a); a.click();`);
      await sleep(400);
      assert.equal((await app.windowHandles()).length, 1);

      // A blob of the page's own origin may be shown; it gets no title bar.
      const blobUrl = await app.execute(`const url = URL.createObjectURL(new Blob(["<p id=blob>blob</p>"], { type: "text/html" }));
        location.href = url; return url;`);
      assert.match(blobUrl, /^blob:wenlo:\/\/localhost\//);
      await waitUntil(async () => (await app.url()) === blobUrl, { message: "the blob page" });
      await waitUntil(() => app.execute(`return document.readyState === "complete";`), { message: "the blob page to load" });
      assert.equal(await app.execute(`return document.querySelector("[data-kelda-titlebar]") === null;`), true);
      // Unknown paths of the embedded content are not found (a plain-text page, on the
      // application origin, so with its title bar).
      await app.execute(`location.href = "wenlo://localhost/no-such-page.html";`);
      await waitUntil(async () => (await app.url()) === "wenlo://localhost/no-such-page.html", { message: "404 page" });
      await waitUntil(() => app.execute(`return document.querySelector("pre")?.textContent === "Not found";`),
        { message: "Not found" });
    }));
});

describe("note windows", () => {
  test("kelda_new_window opens note-0, checks the token and stops at eight", () =>
    withApp(async (app) => {
      const main = (await app.windowHandles())[0];
      for (const bad of [TOKEN.slice(1), `${TOKEN}0`, `${TOKEN.slice(0, -1)}g`, ""]) {
        assert.deepEqual(await app.invoke("kelda_new_window", { token: bad }),
          { ok: false, error: "Invalid window capability" }, bad);
      }

      assert.deepEqual(await app.invoke("kelda_new_window", { token: TOKEN }), { ok: true, value: "note-0" });
      const note = await app.waitForNewWindow([main]);
      await app.switchTo(note);
      await app.waitForPage(`${APP_URL}?kelda-window=${TOKEN}`);
      await app.waitForTitlebar();
      // A note window controls its own frame and may open further note windows.
      assert.deepEqual(await app.invoke("kelda_window", { action: "state" }), { ok: true, value: { maximized: false } });
      assert.deepEqual(await app.invoke("kelda_new_window", { token: token(1).toUpperCase() }),
        { ok: true, value: "note-1" });
      await app.switchTo(main);

      // 36 hexadecimal digits without hyphens are a token too.
      assert.deepEqual(await app.invoke("kelda_new_window", { token: "0123456789abcdef0123456789ABCDEF0123" }),
        { ok: true, value: "note-2" });
      for (let n = 3; n < 8; n += 1) {
        assert.deepEqual(await app.invoke("kelda_new_window", { token: token(n) }), { ok: true, value: `note-${n}` });
      }
      await waitUntil(async () => (await app.windowHandles()).length === 9, { message: "main and eight note windows" });
      assert.deepEqual(await app.invoke("kelda_new_window", { token: token(8) }),
        { ok: false, error: "Up to eight note windows can be open at once" });

      // A note window closes through its page; its number is not given back.
      await app.switchTo(note);
      await app.fire("kelda_window", { action: "close" });
      await waitUntil(async () => (await app.windowHandles()).length === 8, { message: "note-0 to close" });
      await app.switchTo(main);
      assert.deepEqual(await app.invoke("kelda_new_window", { token: token(9) }), { ok: true, value: "note-8" });
      await waitUntil(async () => (await app.windowHandles()).length === 9, { message: "note-8" });
    }));
});

describe("asset origin", () => {
  test("a page on the asset origin is shown without title bar and refused by both commands", () =>
    withApp(async (app) => {
      const url = placeLocalFile("probe/asset-page.html",
        "<!doctype html><html><head><title>asset</title></head><body><p id=asset>local file</p>" +
        "<script>document.title = 'inline script ran';</script></body></html>");
      await app.execute("location.href = arguments[0];", [url]);
      await app.waitForPage(url);
      const page = await app.execute(`return {
        text: document.getElementById("asset")?.textContent,
        title: document.title,
        titlebar: document.querySelector("[data-kelda-titlebar]") !== null,
        desktop: document.documentElement.hasAttribute("data-kelda-desktop"),
        bridge: typeof window.__WENLO_BRIDGE__?.invoke };`);
      // The inline script did not run: HTML pages are served with the content policy.
      assert.deepEqual(page, { text: "local file", title: "asset", titlebar: false, desktop: false, bridge: "function" });

      for (const action of ["state", "toggle-maximize", "close"]) {
        assert.deepEqual(await app.invoke("kelda_window", { action }),
          { ok: false, error: "Only a local app window can control its own frame" }, action);
      }
      // The origin is checked before the token is looked at.
      for (const candidate of [TOKEN, "not a token"]) {
        assert.deepEqual(await app.invoke("kelda_new_window", { token: candidate }),
          { ok: false, error: "Only a local app window can open a note window" });
      }
      assert.equal((await app.windowHandles()).length, 1);
    }));

  test("the asset scheme serves nothing outside its folder", () =>
    withApp(async (app) => {
      const outside = mkdtempSync(join(tmpdir(), "wenlo-outside-"));
      writeFileSync(join(outside, "secret.html"), "<p>secret</p>");
      const folder = localFilesDir();
      try {
        symlinkSync(join(outside, "secret.html"), join(folder, "leak.html"));
      } catch (error) {
        if (error.code !== "EEXIST") throw error;
      }
      for (const path of ["leak.html", "%2e%2e/%2e%2e/secret.html", "..%2f..%2fsecret.html", "missing.html"]) {
        const url = `wenlo-asset://localhost/${path}`;
        await app.execute("location.href = arguments[0];", [url]);
        await waitUntil(() => app.execute(`return document.readyState === "complete" && location.protocol === "wenlo-asset:";`),
          { message: `asset ${path}` });
        await waitUntil(() => app.execute(`return document.body?.textContent;`), { message: "a body" });
        assert.equal(await app.execute(`return document.body.textContent;`), "Not found", path);
        await app.execute(`location.href = "wenlo://localhost/index.html";`);
        await app.waitForPage();
      }
    }));
});
