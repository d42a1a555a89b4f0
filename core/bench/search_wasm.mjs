// Search in WebAssembly under node at the vault's limits (build/bench/vault.json): the command
// palette's rows for every keystroke of typed phrases, again after one body.set, the first index
// build, and the sidebar's list per keystroke; beside them, as the floor, a JavaScript `includes`
// scan of the same texts normalised beforehand (titles and bodies), and the native core's figures
// when build/native/core/bench_search_bench is built. Targets: every keystroke ≤ 16 ms, the first
// build ≤ 500 ms.
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { performance } from "node:perf_hooks";
import createWenloCore from "../../ui/src/core/generated/wenlo-core.mjs";
import { wasmBase64 } from "../../ui/src/core/generated/wenlo-core-wasm.mjs";
import { entryPoint } from "./support/entry_point.mjs";

const vaultPath = process.env.WENLO_BENCH_VAULT ?? "build/bench/vault.json";
const bytes = readFileSync(vaultPath);
const today = "2026-10-19";
const phrases = [
  ["title", "Note 4217 garden"],
  ["body words", "violin harbor"],
  ["two characters", "ga"],
  ["person", "@person-7"],
  ["create", "entry: Trip to the lake"],
  ["Slovenian word", "čebelnjak"],
];
const commands = [{ id: "files", label: "Show entries" }, { id: "sidebar", label: "Hide sidebar" }];

const module = await createWenloCore({ wasmBinary: Buffer.from(wasmBase64, "base64") });
const core = entryPoint(module);
const call = (method, args) => {
  const value = core.call(method, JSON.stringify(args));
  if (value && value.error) throw new Error(`${method}: ${value.error.message}`);
  return value;
};
const openArgs = Buffer.concat([Buffer.from('{"kind":"journal","snapshot":'), bytes, Buffer.from("}")]);
const opened = core.call("open", openArgs);
if (opened && opened.error) throw new Error(opened.error.message);

const paletteArgs = (query) => ({ query, scope: "all", today, commands, recent: ["note:00001"], usage: { "note:00001": 3 } });
const sidebarArgs = (query) => ({ mode: "files", query, sort: "title", today });

function time(fn) {
  const start = performance.now();
  fn();
  return performance.now() - start;
}

const firstBuildMs = time(() => call("palette.results", paletteArgs("ga")));

// Every prefix of the phrase, by whole characters.
const keystrokes = (phrase) => Array.from(phrase).map((_, i) => Array.from(phrase).slice(0, i + 1).join(""));
const stats = (samples) => {
  const sorted = [...samples].sort((a, b) => a - b);
  return {
    median: sorted[Math.floor(sorted.length / 2)],
    p95: sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.95))],
    max: sorted[sorted.length - 1],
  };
};
const typed = (method, args, phrase, runs = 3) => {
  const samples = [];
  for (let run = 0; run < runs; run += 1) {
    for (const query of keystrokes(phrase)) samples.push(time(() => call(method, args(query))));
  }
  return stats(samples);
};

// The floor: the same texts normalised beforehand in JavaScript, scanned with `includes`.
const normalise = (text) => text.normalize("NFD").replace(/[\u0300-\u036f]/g, "").replace(/[đĐ]/g, "d")
  .replace(/[łŁ]/g, "l").replace(/ß/g, "ss").replace(/[øØ]/g, "o").toLowerCase().replace(/\s+/g, " ").trim();
const snapshot = JSON.parse(bytes.toString("utf8"));
const texts = [...snapshot.recs.map((record) => normalise(record.title ?? "")), ...snapshot.bodies.map(([, text]) => normalise(text))];
const includesFloor = (phrase, runs = 3) => {
  const samples = [];
  for (let run = 0; run < runs; run += 1) {
    for (const query of keystrokes(phrase)) {
      const needle = normalise(query);
      samples.push(time(() => { let found = 0; for (const text of texts) if (text.includes(needle)) found += 1; return found; }));
    }
  }
  return stats(samples);
};

const rows = [];
for (const [name, phrase] of phrases) {
  rows.push([name, typed("palette.results", paletteArgs, phrase), includesFloor(phrase)]);
}
const entry = call("journal.entry", { id: "note:00007" });
call("prepare", { call: { op: "body.set", args: { id: "note:00007", body: `${entry.text} edited`, base: entry.etag } }, inlineText: false });
call("accept", {});
const afterEdit = phrases.map(([name, phrase]) => [name, typed("palette.results", paletteArgs, phrase, 1)]);
const sidebar = phrases.map(([name, phrase]) => [name, typed("journal.sidebar", sidebarArgs, phrase)]);

// The native core's mean keystroke per phrase, when it is built.
function nativeMeans() {
  const program = "build/native/core/bench_search_bench";
  if (!existsSync(program)) return undefined;
  const run = spawnSync(program, ["--benchmark_filter=BM_PaletteKeystrokes/", "--benchmark_format=json"], {
    encoding: "utf8", env: { ...process.env, WENLO_BENCH_VAULT: vaultPath },
  });
  if (run.status !== 0) return undefined;
  return JSON.parse(run.stdout).benchmarks.map((b) => b.key_mean_ms);
}
const native = nativeMeans();

const ms = (value) => `${value.toFixed(2).padStart(7)} ms`;
console.log(`vault ${vaultPath}: ${(bytes.length / 1e6).toFixed(1)} MB; ${texts.length} texts in the includes floor`);
console.log(`wasm first index build (first palette.results after open) ${ms(firstBuildMs)} (target ≤ 500 ms)`);
console.log("wasm palette.results per keystroke (target ≤ 16 ms)            median       p95       max |  includes median   ratio | native mean");
rows.forEach(([name, palette, floor], i) => {
  console.log(`  ${name.padEnd(58)} ${ms(palette.median)} ${ms(palette.p95)} ${ms(palette.max)} | ${ms(floor.median)} ${(palette.median / floor.median).toFixed(1).padStart(6)}× | ${native ? ms(native[i]) : "not built"}`);
});
console.log("wasm palette.results per keystroke after one body.set            median       p95       max");
for (const [name, result] of afterEdit) console.log(`  ${name.padEnd(58)} ${ms(result.median)} ${ms(result.p95)} ${ms(result.max)}`);
console.log("wasm journal.sidebar per keystroke (target ≤ 16 ms)             median       p95       max");
for (const [name, result] of sidebar) console.log(`  ${name.padEnd(58)} ${ms(result.median)} ${ms(result.p95)} ${ms(result.max)}`);
