// Test harness for the real desktop app under Xvfb, driven through WebKitWebDriver.
// scripts/in-virtual-desktop.sh (which scripts/test-desktop.sh uses) starts the display, the
// window manager and the driver, and sets:
//   WENLO_WEBDRIVER_URL   the driver's address
//   WENLO_APP_BINARY      the wenlo-journal executable (set by the caller)
//   XDG_DATA_HOME         a throw-away data folder (the app's storage and local files live there)
//   XDG_CONFIG_HOME       a throw-away config folder (launchApp points the Downloads folder into it)
//   DISPLAY               the virtual display
//   WENLO_NOTIFICATIONS_RECORD  where the stand-in notification service on the private session
//                         bus records the calls it gets (e2e/desktop/notification-service.py)
// Other desktop checks use launchApp() and the helpers below; see host.test.mjs for examples.
import { execFile } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { storeSnapshotInPage } from "../vault-seed.mjs";
import { WebDriver, WebDriverError } from "./webdriver.mjs";

export { WebDriverError };

const run = promisify(execFile);

export const APP_IDENTIFIER = "app.wenlo.journal";
export const APP_URL = "wenlo://localhost/index.html";
export const ASSET_ORIGIN = "wenlo-asset://localhost";
export const PRODUCT_NAME = "Wenlo Journal";

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the desktop tests with scripts/test-desktop.sh`);
  return value;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Polls `probe` until it returns a truthy value (which is returned), or fails after `timeout` ms
 * with `message` and the last value or error seen.
 */
export async function waitUntil(probe, { timeout = 10_000, interval = 100, message = "condition" } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`Timed out after ${timeout} ms waiting for ${message} (last: ${last instanceof Error ? last.message : JSON.stringify(last)})`);
    }
    await sleep(interval);
  }
}

/** The folder the asset scheme serves, inside the test run's data folder. */
export function localFilesDir() {
  const dir = join(required("XDG_DATA_HOME"), APP_IDENTIFIER, "local-files");
  mkdirSync(dir, { recursive: true });
  return dir;
}

/** Removes everything the apps of this run have stored (their data and cache folders). */
export function forgetAppData() {
  for (const base of [required("XDG_DATA_HOME"), required("XDG_CACHE_HOME")]) {
    rmSync(join(base, APP_IDENTIFIER), { recursive: true, force: true });
  }
}

/** Writes a file into the local-files folder and returns its asset-origin URL. */
export function placeLocalFile(relativePath, content) {
  const path = join(localFilesDir(), relativePath);
  mkdirSync(join(path, ".."), { recursive: true });
  writeFileSync(path, content);
  return `${ASSET_ORIGIN}/${relativePath}`;
}

/**
 * The Downloads folder of the apps this run starts: inside the run's config folder, declared in
 * its user-dirs.dirs, so that no download ever lands in the real user's folders.
 */
export function downloadsDir() {
  const config = required("XDG_CONFIG_HOME");
  if (!config.startsWith(`${tmpdir()}/`)) throw new Error(`XDG_CONFIG_HOME (${config}) is not a throw-away folder: run the desktop tests with scripts/test-desktop.sh`);
  const dir = join(config, "downloads");
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(config, "user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${dir}"\n`);
  return dir;
}

/**
 * The calls the desktop's notification service has received so far, oldest first, as it recorded
 * them: {method: "Notify", id, app_name, summary, body, actions, hints, ...}, {method:
 * "CloseNotification", id}, ...
 */
export function notificationCalls() {
  return readFileSync(required("WENLO_NOTIFICATIONS_RECORD"), "utf8")
    .split("\n")
    .filter(Boolean)
    .map((line) => JSON.parse(line));
}

/** Empties the notification service's record, so that a test sees only the calls it causes. */
export function forgetNotificationCalls() {
  writeFileSync(required("WENLO_NOTIFICATIONS_RECORD"), "");
}

/** Plays a person's click on a shown notification: the service emits ActionInvoked(id, action). */
export async function invokeNotificationAction(id, action = "default") {
  await run("gdbus", [
    "call", "--session", "--dest", "org.freedesktop.Notifications", "--object-path", "/org/freedesktop/Notifications",
    "--method", "app.wenlo.test.NotificationControl.InvokeAction", String(id), action,
  ]);
}

/** X11 windows with their titles, from the window manager (wmctrl -l). */
export async function systemWindows() {
  const { stdout } = await run("wmctrl", ["-l"]);
  return stdout
    .split("\n")
    .filter(Boolean)
    .map((line) => {
      const [id, desktop, _host, ...title] = line.split(/\s+/);
      return { id, desktop, title: title.join(" ") };
    });
}

/** The X11 id of the window that has the focus (xdotool getactivewindow). */
export async function activeWindow() {
  const { stdout } = await run("xdotool", ["getactivewindow"]);
  return stdout.trim();
}

/** A close request from the system (as the window menu or a keyboard shortcut sends it). */
export async function requestSystemClose(windowId) {
  await run("wmctrl", ["-i", "-c", windowId]);
}

/** A running app with its WebDriver session. */
export class App {
  constructor(session) {
    this.session = session;
  }

  /** Runs a function body in the current window's page. */
  execute(script, args) {
    return this.session.execute(script, args);
  }

  executeAsync(script, args) {
    return this.session.executeAsync(script, args);
  }

  /**
   * Calls a host command through the page's bridge, in the current window:
   * resolves to {ok: true, value} or {ok: false, error} (the error text), or {bridge: false}.
   */
  invoke(command, args = {}) {
    return this.session.executeAsync(
      `const [command, args, done] = arguments;
       const bridge = window.__WENLO_BRIDGE__;
       if (!bridge) { done({ bridge: false }); return; }
       bridge.invoke(command, args).then(
         (value) => done({ ok: true, value: value === undefined ? null : value }),
         (error) => done({ ok: false, error: String(error) }));`,
      [command, args],
    );
  }

  /**
   * Starts a host command shortly after this call has returned, without waiting for its reply
   * (for commands whose window goes away, like close).
   */
  fire(command, args = {}) {
    return this.session.execute(
      `const [command, args] = arguments;
       setTimeout(() => window.__WENLO_BRIDGE__.invoke(command, args).catch(() => {}), 50);
       return true;`,
      [command, args],
    );
  }

  url() {
    return this.session.execute("return location.href;");
  }

  /**
   * Stores `plaintext` (a snapshot's JSON) as the vault of the current window's page, sealed as an
   * unprotected vault is, and reloads the page, which then opens it.
   */
  async storeSnapshot(plaintext) {
    const error = await this.executeAsync(
      `const [plaintext, done] = arguments;
       (${storeSnapshotInPage})(plaintext).then(() => done(null), (error) => done(String(error)));`,
      [plaintext],
    );
    if (error) throw new Error(`storing the vault failed: ${error}`);
    await this.execute("location.reload(); return true;");
  }

  /**
   * Waits until the current window shows `url` (or the entry page) fully loaded. The hash is not
   * compared: the application routes itself (the journal home is `#/notes`).
   */
  async waitForPage(url = APP_URL) {
    return waitUntil(
      async () => {
        const state = await this.session.execute('return [location.href.split("#")[0], document.readyState];');
        return state[0] === url && state[1] === "complete";
      },
      { message: `page ${url}` },
    );
  }

  /** Waits until the title bar is mounted in the current window. */
  async waitForTitlebar() {
    return waitUntil(() => this.execute("return !!document.querySelector('[data-kelda-titlebar]');"), {
      message: "the title bar",
    });
  }

  windowHandles() {
    return this.session.windowHandles();
  }

  switchTo(handle) {
    return this.session.switchToWindow(handle);
  }

  /** Waits for a window handle that is not in `known`, and returns it. */
  async waitForNewWindow(known) {
    return waitUntil(
      async () => (await this.windowHandles()).find((handle) => !known.includes(handle)),
      { message: "a new window" },
    );
  }

  async quit() {
    await this.session.delete();
  }
}

/**
 * Starts the app (a fresh process) and waits until its main window shows the entry page. `binary`
 * is another build of the host (the default is the app under test).
 */
export async function launchApp({ args = ["--automation"], waitForTitlebar = true, binary = required("WENLO_APP_BINARY") } = {}) {
  downloadsDir();
  const driver = new WebDriver(required("WENLO_WEBDRIVER_URL"));
  const session = await driver.newSession({
    "webkitgtk:browserOptions": { binary, args },
  });
  await session.setTimeouts({ script: 15_000, pageLoad: 30_000 });
  const app = new App(session);
  await app.waitForPage();
  if (waitForTitlebar) await app.waitForTitlebar();
  return app;
}

/**
 * Runs `body(app)` with a freshly launched app and always ends the session afterwards, for use
 * inside a node:test test: `test("...", () => withApp(async (app) => { ... }))`.
 */
export async function withApp(body, options) {
  const app = await launchApp(options);
  try {
    return await body(app);
  } finally {
    await app.quit();
  }
}

/** Process ids of the apps the driver has started and that are still running. */
export async function appProcesses() {
  const driver = process.env.WENLO_WEBDRIVER_PID;
  if (!driver) return [];
  try {
    const { stdout } = await run("ps", ["-o", "pid=", "--ppid", driver]);
    return stdout.split("\n").map((line) => line.trim()).filter(Boolean).map(Number);
  } catch {
    return []; // ps exits 1 when there is none
  }
}
