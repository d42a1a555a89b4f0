// The real desktop app at rest: started on whatever vault the run's data folder holds, left until
// its journal home shows and its memory has settled, then measured from /proc.
import { appProcesses, launchApp, waitUntil } from "../desktop/harness.mjs";
import { residentMemoryAtRest } from "./resident-memory.mjs";

// The length of the stored vault text (`current`), or 0 when there is none.
const STORED_VAULT_CHARS = `
  const done = arguments[0];
  const open = indexedDB.open("kelda-journal-v1");
  open.onerror = () => done(-1);
  open.onsuccess = () => {
    const read = open.result.transaction("vault").objectStore("vault").get("current");
    read.onsuccess = () => { done(typeof read.result === "string" ? read.result.length : 0); open.result.close(); };
    read.onerror = () => done(-1);
  };`;

/**
 * Starts the app, waits for the journal home and returns {memory} (resident-memory.mjs) and
 * {vaultChars}, the length of the vault text it opened.
 */
export async function measureAppAtRest() {
  const running = await appProcesses();
  const app = await launchApp();
  try {
    await waitUntil(() => app.execute('return !!document.querySelector(".workspace");'), {
      timeout: 120_000,
      message: "the journal home",
    });
    const pid = (await appProcesses()).find((candidate) => !running.includes(candidate));
    if (pid === undefined) throw new Error("the app's process was not found");
    const memory = await residentMemoryAtRest(pid);
    // Read after measuring: the stored text itself is as large as the vault.
    return { vaultChars: await app.executeAsync(STORED_VAULT_CHARS), memory };
  } finally {
    await app.quit();
  }
}
