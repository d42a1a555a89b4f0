// Runs the built web content in Debian's headless Chromium: the content is served over loopback
// with the desktop host's content policy, and every browser starts from a fresh profile.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { startContentServer } from "../../scripts/content-server.mjs";

const CHROMIUM_FLAGS = [
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/** Debian's Chromium, headless, on a fresh profile; `close` also removes the profile. */
export async function launchChromium() {
  const profile = await mkdtemp(join(tmpdir(), "wenlo-e2e-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    chromiumSandbox: false,
    args: CHROMIUM_FLAGS,
  });
  return {
    context,
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/** Starts the content server and a browser; `close` ends both and removes the profile. */
export async function startBrowser() {
  const server = await startContentServer();
  const chromiumRun = await launchChromium();
  const context = chromiumRun.context;
  const pageErrors = [];
  context.on("weberror", (error) => pageErrors.push(String(error.error())));
  return {
    url: `${server.url}/index.html`,
    context,
    pageErrors,
    /** A new tab showing the application, after its start-up has settled. */
    async openApp() {
      const page = await context.newPage();
      await page.goto(`${server.url}/index.html`);
      await settled(page);
      return page;
    },
    async close() {
      await chromiumRun.close();
      await server.close();
    },
  };
}

/** Waits until the vault is open and the workspace shows. */
export async function workspaceShown(page) {
  await page.locator(".workspace").waitFor({ timeout: 30000 });
}

/** Waits until the opening screen has given way to the lock screen or the workspace. */
export async function settled(page) {
  await page.locator(".lock-screen, .workspace").first().waitFor({ timeout: 30000 });
}

/** The stored vault entries of the page's origin (the key object itself is never readable). */
export function storedVault(page) {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("kelda-journal-v1");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const store = open.result.transaction("vault").objectStore("vault");
          const current = store.get("current");
          const access = store.get("device-access");
          store.transaction.oncomplete = () => {
            open.result.close();
            resolve({ current: current.result ?? null, deviceAccess: access.result ? { salt: access.result.salt } : null });
          };
        };
      }),
  );
}

/** Replaces the stored vault text directly in the database. */
export function replaceStoredVault(page, text) {
  return page.evaluate(
    (next) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("kelda-journal-v1");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const transaction = open.result.transaction("vault", "readwrite");
          transaction.objectStore("vault").put(next, "current");
          transaction.oncomplete = () => {
            open.result.close();
            resolve();
          };
        };
      }),
    text,
  );
}

/**
 * A start-up script that lets a test hide and show the page: `window.__setVisibility("hidden")`
 * changes what the page reads and announces the change, as minimising the window would.
 */
export function controllableVisibility(initial) {
  let state = initial;
  Object.defineProperty(Document.prototype, "visibilityState", { configurable: true, get: () => state });
  Object.defineProperty(Document.prototype, "hidden", { configurable: true, get: () => state === "hidden" });
  window.__setVisibility = (next) => {
    state = next;
    document.dispatchEvent(new Event("visibilitychange"));
  };
}

/**
 * Makes the vault worker's next write of `current` fail as a full disk would (`once`), or every
 * such write until `diskFull(page, false)`. The vault's database work runs in that worker.
 */
export async function diskFull(page, full = true, once = false) {
  const worker = page.workers().find((candidate) => candidate.url().includes("vaultWorker"));
  if (!worker) throw new Error("the vault worker is not running");
  await worker.evaluate(
    ([full, once]) => {
      self.__put ??= IDBObjectStore.prototype.put;
      const put = self.__put;
      IDBObjectStore.prototype.put = !full
        ? put
        : function (value, key) {
            if (key !== "current") return put.call(this, value, key);
            if (once) IDBObjectStore.prototype.put = put;
            throw new DOMException("The disk is full", "QuotaExceededError");
          };
    },
    [full, once],
  );
}
