// The write path's benchmark in Chromium: opening a vault through device access until the
// backend is ready, one committed edit end to end, and the floor (sealing and storing the same
// snapshot text alone). Prints figures; checks nothing.
//   node e2e/bench/write-path.mjs [snapshot.json]   (default: the baseline vault)
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, normalize, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../browser/harness.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
const pageDir = join(root, "build", "ui-bench");
const contentPolicy = readFileSync(join(root, "host", "content-policy.txt"), "utf8").trim();
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8" };

execFileSync("npx", ["vite", "build", "--config", "tests/bench/vite.config.ts", "--logLevel", "warn"], {
  cwd: join(root, "ui"),
  stdio: "inherit",
});

const server = createServer(async (request, response) => {
  const path = normalize(new URL(request.url ?? "/", "http://localhost").pathname);
  const file = join(pageDir, path === "/" ? "index.html" : path);
  try {
    if (!file.startsWith(pageDir + sep)) throw new Error("outside");
    const body = await readFile(file);
    const type = types[extname(file)] ?? "application/octet-stream";
    response.writeHead(200, { "Content-Type": type, "Content-Security-Policy": contentPolicy });
    response.end(body);
  } catch {
    response.writeHead(404);
    response.end();
  }
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));

const snapshotFile = process.argv[2];
const snapshotText = snapshotFile ? readFileSync(snapshotFile, "utf8") : null;
const browser = await launchChromium();
try {
  const page = await browser.context.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.waitForFunction(() => typeof window.runWritePathBench === "function");
  const figures = await page.evaluate((text) => window.runWritePathBench(text), snapshotText);
  const ms = (value) => `${value.toFixed(1)} ms`;
  console.log(`write path in Chromium, snapshot of ${(figures.snapshotBytes / 1048576).toFixed(2)} MiB`);
  console.log(`  unlock with device access to a ready backend  ${ms(figures.unlockMs)}`);
  console.log(`  one committed edit (median)                    ${ms(figures.editMs)}`);
  console.log(`  floor: seal and store the same bytes (median)  ${ms(figures.floorMs)}`);
  console.log(`  edit / floor                                   ${(figures.editMs / figures.floorMs).toFixed(2)} (target at most 1.5)`);
} finally {
  await browser.close();
  server.close();
}
