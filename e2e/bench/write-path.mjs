// The write path's benchmark: the page of ui/tests/bench (opening a vault through device access
// until the backend is ready, one committed edit end to end, the floor of sealing and storing the
// same snapshot alone) in Chromium and, inside the virtual desktop, in the desktop engine; there
// also the real app's (WENLO_APP_BINARY) resident memory at rest on an empty vault and on each
// vault the page left behind. Prints figures; checks nothing.
//   node e2e/bench/write-path.mjs [name=snapshot.json ...]   (none: the baseline vault)
//   scripts/in-virtual-desktop.sh node e2e/bench/write-path.mjs ...   (both engines)
import { readFileSync } from "node:fs";
import { forgetAppData, launchApp } from "../desktop/harness.mjs";
import { measureAppAtRest } from "./app-at-rest.mjs";
import { buildBenchHost, buildBenchPage, runInChromium, runInDesktop } from "./engines.mjs";

const LABELS = {
  snapshotBytes: "snapshot",
  unlockMs: "unlock with device access to a ready backend",
  editMs: "one committed edit (median)",
  floorMs: "floor: seal and store the same bytes (median)",
  longestTaskOpenMs: "longest main-thread task while opening",
  longestTaskEditMs: "longest main-thread task during an edit",
};

function formatFigure(name, value) {
  if (value === null || value === undefined) return "n/a";
  if (name.endsWith("Ms")) return `${value.toFixed(1)} ms`;
  if (name.endsWith("Bytes")) return `${(value / 1048576).toFixed(2)} MiB`;
  return String(value);
}

const megabytes = (bytes) => `${(bytes / 1e6).toFixed(1)} MB`;

/** Rows of every numeric (or null) member any run returned, then edit / floor; one column per run. */
function printTable(columns) {
  const names = [];
  for (const { figures } of columns) {
    for (const [name, value] of Object.entries(figures)) {
      if ((typeof value === "number" || value === null) && !names.includes(name)) names.push(name);
    }
  }
  const rows = names.map((name) => [LABELS[name] ?? name, ...columns.map(({ figures }) => formatFigure(name, figures[name]))]);
  rows.push([
    "edit / floor (target at most 1.25)",
    ...columns.map(({ figures }) => (figures.editMs && figures.floorMs ? (figures.editMs / figures.floorMs).toFixed(2) : "n/a")),
  ]);
  const header = ["", ...columns.map(({ vault, engine }) => `${vault}, ${engine}`)];
  const widths = header.map((_, i) => Math.max(...[header, ...rows].map((row) => row[i].length)));
  for (const row of [header, ...rows]) {
    console.log("  " + row.map((cell, i) => (i === 0 ? cell.padEnd(widths[i]) : cell.padStart(widths[i]))).join("   "));
  }
}

function checked(figures, where) {
  if (figures.error) throw new Error(`the benchmark page failed in ${where}: ${figures.error}`);
  return figures;
}

function printAtRest(rows) {
  console.log("resident memory of the desktop app at rest (target under 300 MB): its processes' physical pages counted once,");
  console.log("beside the plain sum of their resident sets (which counts shared libraries once per process)");
  for (const [name, { vaultChars, memory }] of rows) {
    const footprint = memory.footprint === null ? "n/a" : megabytes(memory.footprint);
    const parts = Object.entries(memory.byProgram).map(([program, bytes]) => `${program} ${megabytes(bytes)}`);
    console.log(`  ${name.padEnd(8)} ${footprint.padStart(9)}   sum ${megabytes(memory.sum)}: ${parts.join(", ")}; vault text ${(vaultChars / 1e6).toFixed(2)} MB`);
  }
}

const vaults = process.argv.slice(2).map((argument) => {
  const [name, path] = argument.split("=");
  return { name, text: readFileSync(path, "utf8") };
});
if (vaults.length === 0) vaults.push({ name: "baseline", text: null });
buildBenchPage();
const desktopBinary = process.env.WENLO_WEBDRIVER_URL ? buildBenchHost() : null;
const columns = [];
const atRest = [];
if (desktopBinary) {
  // The empty vault: created by the app's first start, opened by the second.
  forgetAppData();
  await (await launchApp()).quit();
  atRest.push(["empty", await measureAppAtRest()]);
}
for (const { name, text } of vaults) {
  columns.push({ vault: name, engine: "Chromium", figures: checked(await runInChromium(text), "Chromium") });
  if (desktopBinary) {
    forgetAppData();
    columns.push({ vault: name, engine: "WebKitGTK", figures: checked(await runInDesktop(text, desktopBinary), "WebKitGTK") });
    // The page has left its vault in the run's data folder, sealed for device access.
    atRest.push([name, await measureAppAtRest()]);
  }
}
console.log(`write path${desktopBinary ? ", in Chromium and in the desktop window (WebKitGTK)" : " in Chromium"}`);
printTable(columns);
if (desktopBinary) printAtRest(atRest);
