// Runs the built web content in Debian's headless Chromium: the content is served over loopback
// with the desktop host's content policy, and every browser starts from a fresh profile.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { startContentServer } from "../../scripts/content-server.mjs";
import { storeSnapshotInPage } from "../vault-seed.mjs";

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

/**
 * The vault's envelope format, written out independently of the application: the additional data
 * binds the header, PBKDF2-SHA256 derives the key. Runs in the page (Web Crypto), given as source.
 */
function envelopeCrypto() {
  const toBase64 = (bytes) => bytes.toBase64?.() ?? btoa(Array.from(bytes, (byte) => String.fromCharCode(byte)).join(""));
  const fromBase64 = (text) => Uint8Array.from(atob(text), (char) => char.charCodeAt(0));
  const additionalData = (salt) => new TextEncoder().encode(`wenlo-kelda-vault:v1:journal:PBKDF2-SHA256:600000:${salt}`);
  async function key(passphrase, salt) {
    const material = await crypto.subtle.importKey("raw", new TextEncoder().encode(passphrase), "PBKDF2", false, ["deriveKey"]);
    return crypto.subtle.deriveKey(
      { name: "PBKDF2", hash: "SHA-256", salt: fromBase64(salt), iterations: 600000 },
      material,
      { name: "AES-GCM", length: 256 },
      false,
      ["encrypt", "decrypt"],
    );
  }
  return {
    async seal(plaintext, passphrase) {
      const salt = toBase64(crypto.getRandomValues(new Uint8Array(16)));
      const iv = crypto.getRandomValues(new Uint8Array(12));
      const sealed = await crypto.subtle.encrypt(
        { name: "AES-GCM", iv, additionalData: additionalData(salt) },
        await key(passphrase, salt),
        new TextEncoder().encode(plaintext),
      );
      const ciphertext = toBase64(new Uint8Array(sealed));
      return JSON.stringify({ version: 1, app: "journal", kdf: "PBKDF2-SHA256", iterations: 600000, salt, iv: toBase64(iv), ciphertext });
    },
    async open(text, passphrase) {
      const envelope = JSON.parse(text);
      const plain = await crypto.subtle.decrypt(
        { name: "AES-GCM", iv: fromBase64(envelope.iv), additionalData: additionalData(envelope.salt) },
        await key(passphrase, envelope.salt),
        fromBase64(envelope.ciphertext),
      );
      return new TextDecoder().decode(plain);
    },
  };
}

/** Gives the page `window.__envelope` (evaluated by the test driver, outside the content policy). */
function withEnvelopeCrypto(page) {
  return page.evaluate(`window.__envelope = (${envelopeCrypto.toString()})()`);
}

/** Seals `plaintext` (a snapshot's JSON) under `passphrase`, as a vault envelope text. */
export async function sealWithPassphrase(page, plaintext, passphrase) {
  await withEnvelopeCrypto(page);
  return page.evaluate(([plain, secret]) => window.__envelope.seal(plain, secret), [plaintext, passphrase]);
}

/** The plaintext of the stored vault, opened with `passphrase`. */
export async function openWithPassphrase(page, passphrase) {
  const { current } = await storedVault(page);
  await withEnvelopeCrypto(page);
  return page.evaluate(([text, secret]) => window.__envelope.open(text, secret), [current, passphrase]);
}

/**
 * Stores `plaintext` (a snapshot's JSON) as the page's vault, sealed with the page's device-access
 * key as an unprotected vault is: after a reload the vault opens without a passphrase.
 */
export function storeSnapshot(page, plaintext) {
  return page.evaluate(storeSnapshotInPage, plaintext);
}
