// The write-path benchmark page (ui/tests/bench, built into build/ui-bench) run in each engine:
// `window.runWritePathBench(snapshotText | null)` resolves to the page's figures.
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { startContentServer } from "../../scripts/content-server.mjs";
import { launchChromium } from "../browser/harness.mjs";
import { launchApp, waitUntil } from "../desktop/harness.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
export const benchPageDir = join(root, "build", "ui-bench");

/** Builds the page into build/ui-bench. */
export function buildBenchPage() {
  execFileSync("npx", ["vite", "build", "--config", "tests/bench/vite.config.ts", "--logLevel", "warn"], {
    cwd: join(root, "ui"),
    stdio: "inherit",
    env: { ...process.env, npm_config_update_notifier: "false" },
  });
}

/**
 * Builds the host with the page inside in place of the application (the CMake target
 * wenlo-journal-bench of the native build) and returns its path.
 */
export function buildBenchHost() {
  try {
    execFileSync("cmake", ["--build", join(root, "build", "native"), "--target", "wenlo-journal-bench"], { stdio: "pipe" });
  } catch (error) {
    throw new Error(`building wenlo-journal-bench failed:\n${error.stdout}${error.stderr}`);
  }
  return join(root, "build", "native", "host", "wenlo-journal-bench");
}

/** Headless Chromium, the page served over loopback with the application's content policy. */
export async function runInChromium(snapshotText) {
  const server = await startContentServer({ dir: benchPageDir });
  const browser = await launchChromium();
  try {
    const page = await browser.context.newPage();
    await page.goto(`${server.url}/index.html`);
    await page.waitForFunction(() => typeof window.runWritePathBench === "function");
    return await page.evaluate((text) => window.runWritePathBench(text), snapshotText);
  } finally {
    await browser.close();
    await server.close();
  }
}

// WebDriver carries the snapshot text into the page in pieces of this many characters.
const PIECE = 4 * 1048576;

/** The pieces of a text, never splitting a surrogate pair. */
function pieces(text) {
  const result = [];
  for (let start = 0; start < text.length; ) {
    let end = Math.min(start + PIECE, text.length);
    if (end < text.length && /[\uD800-\uDBFF]/.test(text[end - 1])) end -= 1;
    result.push(text.slice(start, end));
    start = end;
  }
  return result;
}

/**
 * The real desktop engine: the host built with the page inside (`binary`, the wenlo-journal-bench
 * target), driven through WebKitWebDriver. The app's storage is the run's data folder, so the
 * vault the page writes stays there for the next app that starts.
 */
export async function runInDesktop(snapshotText, binary) {
  const app = await launchApp({ binary, waitForTitlebar: false });
  try {
    await app.session.setTimeouts({ script: 900_000 });
    await waitUntil(() => app.execute('return typeof window.runWritePathBench === "function";'), {
      message: "the benchmark page",
    });
    let argument = "null";
    if (snapshotText !== null) {
      await app.execute("window.__snapshotPieces = []; return true;");
      for (const piece of pieces(snapshotText)) {
        await app.execute("window.__snapshotPieces.push(arguments[0]); return true;", [piece]);
      }
      argument = 'window.__snapshotPieces.join("")';
    }
    return await app.executeAsync(
      `const done = arguments[0];
       const text = ${argument};
       delete window.__snapshotPieces;
       window.runWritePathBench(text).then(done, (error) => done({ error: \`\${error}\n\${error && error.stack}\` }));`,
    );
  } finally {
    await app.quit();
  }
}
