// Typing into the command palette and the entries sidebar on a vault at the system's limits, in
// Chromium with the real core: for every key press, the time from the key event to the frame after
// the rows were drawn, and the longest main-thread task while typing. Prints figures; checks
// nothing (targets: key to paint p95 at most 16 ms, no task over 50 ms).
//   node e2e/bench/search-paint.mjs path/to/vault.json
import { readFileSync } from "node:fs";
import { startBrowser, storeSnapshot, workspaceShown } from "../browser/harness.mjs";

const PHRASES = ["garden", "meeting notes", "ab", "@person-7", "entry: plan", "čebela"];

/** Starts recording, in the page, each key press's time to the second frame after it, and long tasks. */
function recordInPage(page) {
  return page.evaluate(() => {
    const state = { keys: [], longest: 0 };
    window.__searchPaint = state;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) state.longest = Math.max(state.longest, entry.duration);
    }).observe({ type: "longtask", buffered: false });
    addEventListener(
      "keydown",
      (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => requestAnimationFrame((time) => state.keys.push(time - start)));
      },
      true,
    );
  });
}

async function typeAndRead(page, field, phrases) {
  await page.evaluate(() => {
    window.__searchPaint.keys = [];
    window.__searchPaint.longest = 0;
  });
  for (const phrase of phrases) {
    await field.fill("");
    await field.focus();
    await page.keyboard.type(phrase, { delay: 60 });
    await page.waitForTimeout(200);
  }
  return page.evaluate(() => ({ ...window.__searchPaint }));
}

function summary(name, { keys, longest }) {
  const sorted = [...keys].sort((a, b) => a - b);
  const at = (share) => sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
  console.log(
    `  ${name.padEnd(8)} ${String(sorted.length).padStart(3)} keys   key to paint p50 ${at(0.5).toFixed(1)} ms   p95 ${at(0.95).toFixed(1)} ms   max ${sorted[sorted.length - 1].toFixed(1)} ms   longest task ${longest.toFixed(0)} ms`,
  );
}

const path = process.argv[2];
if (!path) throw new Error("usage: node e2e/bench/search-paint.mjs vault.json");
const browser = await startBrowser();
try {
  const page = await browser.openApp();
  await workspaceShown(page);
  await storeSnapshot(page, readFileSync(path, "utf8"));
  await page.reload();
  await workspaceShown(page);
  const sidebar = page.locator(".sidebar-search input");
  await sidebar.waitFor({ timeout: 300000 });
  await recordInPage(page);
  console.log(`key press to painted rows, Chromium, ${path}`);

  await page.keyboard.press("Control+k");
  const palette = page.getByRole("dialog", { name: "Search journal and commands" }).getByRole("combobox");
  summary("palette", await typeAndRead(page, palette, PHRASES));
  await page.keyboard.press("Escape");

  summary("sidebar", await typeAndRead(page, sidebar, PHRASES.filter((phrase) => !phrase.startsWith("entry:"))));
} finally {
  await browser.close();
}
