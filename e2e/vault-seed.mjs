// Prepared vaults for the browser and the desktop checks, and the step that stores one as the
// page's vault. Both harnesses use these: the browser one through Playwright, the desktop one
// through WebDriver.
import { snapshotOf } from "../core/bench/vault/generate.mjs";

/**
 * A small vault whose todos remind at the given Ljubljana wall-clock times ({title, at}, `at` as
 * "YYYY-MM-DDTHH:MM:SS"). Its reminders are lock-screen safe: notifications tell only the time.
 */
export function vaultWithTodos(todos) {
  const snapshot = snapshotOf({
    folders: 1, notes: 1, detailed: 0, todos: todos.length, events: 0, people: 1, orgs: 0, projects: 0, places: 0,
    attachments: 0, history: 0, templates: 0, views: 0, bigFolder: 0, mentions: 0,
  });
  const records = snapshot.recs.filter((record) => record.id.startsWith("todo:"));
  records.forEach((record, index) => {
    record.title = todos[index].title;
    record.task = { status: "todo", done: null, day: todos[index].at.slice(0, 10) };
    record.reminders = [{ key: "r1", at: todos[index].at }];
    delete record.links;
  });
  return snapshot;
}

/**
 * Runs in the page, self-contained (the harnesses hand its source to the browser): stores
 * `plaintext` (a snapshot's JSON) as the page's vault, sealed with the page's device-access key
 * as an unprotected vault is. After a reload the vault opens without a passphrase.
 */
export async function storeSnapshotInPage(plaintext) {
  const request = (made) =>
    new Promise((resolve, reject) => {
      made.onsuccess = () => resolve(made.result);
      made.onerror = () => reject(made.error);
    });
  const done = (transaction) =>
    new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
    });
  const db = await request(indexedDB.open("kelda-journal-v1"));
  try {
    const access = await request(db.transaction("vault").objectStore("vault").get("device-access"));
    const toBase64 = (bytes) => btoa(Array.from(bytes, (byte) => String.fromCharCode(byte)).join(""));
    const iv = crypto.getRandomValues(new Uint8Array(12));
    const additionalData = new TextEncoder().encode(`wenlo-kelda-vault:v1:journal:PBKDF2-SHA256:600000:${access.salt}`);
    const output = await crypto.subtle.encrypt({ name: "AES-GCM", iv, additionalData }, access.key, new TextEncoder().encode(plaintext));
    const head = { version: 1, app: "journal", kdf: "PBKDF2-SHA256", iterations: 600000, salt: access.salt, iv: toBase64(iv) };
    const transaction = db.transaction("vault", "readwrite");
    transaction.objectStore("vault").put(JSON.stringify({ ...head, ciphertext: toBase64(new Uint8Array(output)) }), "current");
    await done(transaction);
  } finally {
    db.close();
  }
}
