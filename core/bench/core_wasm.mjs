// The core as WebAssembly under node at the vault's limits (build/bench/vault.json), beside the
// native core on the same vault (build/native/core/bench_core_bench) and the plain JavaScript way
// (JSON.parse / JSON.stringify of the whole snapshot).
//   open: the decrypted bytes into the module as the wrapper hands them over (ui/src/core/core.ts,
//   openStored), then parse + validate + build the state; each run in a fresh module, as a page
//   opens its vault once
//   rename / details: prepare (execute + commit + the new snapshot text in the module's memory),
//   then the text handed to JavaScript (decoded), then accept
//   todos: todo.add, todo.toggle and todo.plan beside item.rename; todos.views first after a commit
//   and warm (the core's answer text, then parsed); one reminder check (reminders.due + reminders.announce) beside a JavaScript scan
//   peak heap: the module's memory after the open and the edits (it never shrinks)
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { performance } from "node:perf_hooks";
import createWenloCore from "../../ui/src/core/generated/wenlo-core.mjs";
import { wasmBase64 } from "../../ui/src/core/generated/wenlo-core-wasm.mjs";
import { entryPoint as wrapperEntryPoint } from "./support/entry_point.mjs";

const vaultPath = process.env.WENLO_BENCH_VAULT ?? "build/bench/vault.json";
const bytes = readFileSync(vaultPath);
const text = bytes.toString("utf8");
const runs = 10;
const openRuns = 3;

function time(fn) {
  const start = performance.now();
  const value = fn();
  return [performance.now() - start, value];
}

function median(samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

let peakRss = 0;
const sampleRss = () => { peakRss = Math.max(peakRss, process.memoryUsage().rss); };

const [parseMs, parsed] = time(() => JSON.parse(text));
const [stringifyMs] = time(() => JSON.stringify(parsed));
sampleRss();

const wasmBinary = Buffer.from(wasmBase64, "base64");
const decoder = new TextDecoder();

// The entry point as the wrapper calls it; a refusal ends the benchmark.
function entryPoint(module) {
  const entry = wrapperEntryPoint(module);
  return (method, args) => {
    const value = entry.call(method, args);
    sampleRss();
    if (value && value.error) throw new Error(`${method}: ${value.error.message}`);
    return value;
  };
}

const openArgs = Buffer.concat([Buffer.from('{"kind":"journal","snapshot":'), bytes, Buffer.from("}")]);
const opens = [];
let module;
let callText;
let answerText;
for (let i = 0; i < openRuns; i += 1) {
  module = await createWenloCore({ wasmBinary });
  callText = entryPoint(module);
  answerText = wrapperEntryPoint(module).answerText;
  opens.push(time(() => callText("open", openArgs))[0]);
}
const openMs = median(opens);

function edit(call) {
  const [coreMs] = time(() => callText("prepare", JSON.stringify({ call, inlineText: false })));
  const [decodeMs, snapshotText] = time(() => {
    const pointer = module._wenlo_text();
    return decoder.decode(module.HEAPU8.subarray(pointer, pointer + module._wenlo_text_size()));
  });
  callText("accept", "{}");
  return { coreMs, decodeMs, size: snapshotText.length };
}

const renames = [];
for (let i = 0; i < runs; i += 1) {
  renames.push(edit({ op: "item.rename", args: { id: "todo:00042", title: `Renamed ${i}` } }));
}
let base = JSON.stringify({ date: "2026-10-19", mood: "Calm", tags: "tea", reflectionFeelings: "", reflectionAppreciation: "", reflectionNext: "" });
const detailEdits = [];
for (let i = 0; i < runs; i += 1) {
  const details = { date: "2026-10-19", mood: "Calm", tags: "tea", reflectionFeelings: `Fine ${i}`, reflectionAppreciation: "", reflectionNext: "" };
  detailEdits.push(edit({ op: "product.record.details", args: { id: "note:00007", base, details } }));
  base = JSON.stringify(details);
}
// The notes tree: its operations beside item.rename, and its queries asked first after a commit.
const creates = [];
const places = [];
const keyChanges = [];
for (let i = 0; i < runs; i += 1) {
  // The vault is full: each created page is deleted again.
  creates.push(edit({ op: "page.create", args: { id: `note:created-${i}`, type: "note", title: `Created ${i}` } }));
  edit({ op: "delete", args: { id: `note:created-${i}` } });
  places.push(edit({ op: "kelda.tree.place", args: { id: `note:${String(i).padStart(5, "0")}`, folder: "folder:n00000" } }));
  keyChanges.push(edit({ op: "key.change", args: { id: "person:00007", key: i % 2 ? "person-7" : "person-7b" } }));
}
const treeQueries = [
  ["folders.list", { tree: "notes" }],
  ["folders.children of 3,000 notes", { id: "folder:n00000" }, "folders.children"],
  ["folders.moveTargets", { ids: ["note:00001"] }],
];
const queryMs = treeQueries.map(([name, args, method = name]) => {
  const samples = [];
  for (let i = 0; i < runs; i += 1) {
    edit({ op: "item.rename", args: { id: "todo:00042", title: `Queried ${name} ${i}` } });
    samples.push(time(() => callText(method, JSON.stringify(args)))[0]);
  }
  return [name, median(samples)];
});
// Todos: their operations beside item.rename, their views after a commit and warm, and one
// check of the reminder watcher beside a plain JavaScript scan of the parsed snapshot.
const todoAdds = [];
const toggles = [];
const plans = [];
const todoRenames = [];
for (let i = 0; i < runs; i += 1) {
  todoRenames.push(edit({ op: "item.rename", args: { id: "todo:00042", title: `Todo renamed ${i}` } }));
  todoAdds.push(edit({ op: "todo.add", args: { id: `todo:added-${i}`, text: "Call @person-7 #place-3 fri 17:00 remind 1h for 45 min every week" } }));
  edit({ op: "delete", args: { id: `todo:added-${i}` } });
  toggles.push(edit({ op: "todo.toggle", args: { id: "todo:00011" } }));
  plans.push(edit({ op: "todo.plan", args: { id: "todo:00004", day: i % 2 ? "2026-11-02" : "2026-11-03", time: "17:00" }, at: "2026-10-20T10:00:00" }));
}
// Each asked as the core's answer text, then parsed as the wrapper does.
const viewsCold = [];
const viewsWarm = [];
const viewsAsked = (samples) => {
  const [coreMs, answer] = time(() => answerText("todos.views", "{}"));
  const [parseMs] = time(() => JSON.parse(answer));
  samples.push({ coreMs, parseMs });
};
for (let i = 0; i < runs; i += 1) {
  edit({ op: "item.rename", args: { id: "todo:00042", title: `Viewed ${i}` } });
  viewsAsked(viewsCold);
  viewsAsked(viewsWarm);
}
const now = "2026-10-21T10:00:00";
let seen = callText("reminders.announce", JSON.stringify({ now, seen: null })).seen;
const check = () => {
  callText("reminders.due", JSON.stringify({ now }));
  seen = callText("reminders.announce", JSON.stringify({ now, seen })).seen;
};
const checks = [];
const checksAfterCommit = [];
for (let i = 0; i < runs * 5; i += 1) checks.push(time(check)[0]);
for (let i = 0; i < runs; i += 1) {
  edit({ op: "item.rename", args: { id: "todo:00042", title: `Checked ${i}` } });
  checksAfterCommit.push(time(check)[0]);
}
// The plain way: walk the parsed snapshot for entries whose time has come and that have not fired.
const scan = () => {
  const due = [];
  for (const record of parsed.recs) {
    if (!Array.isArray(record.reminders)) continue;
    for (const entry of record.reminders) {
      const at = entry.snoozed ?? entry.at;
      if (at && at <= now && !entry.handled && entry.accept !== false && !(entry.fired >= at)) due.push(entry);
    }
  }
  return due;
};
const scans = [];
for (let i = 0; i < runs * 5; i += 1) scans.push(time(scan)[0]);
const heapBytes = module.HEAPU8.length;

// The native core's open of the same vault, when it is built.
function nativeOpenMs() {
  const program = "build/native/core/bench_core_bench";
  if (!existsSync(program)) return undefined;
  const run = spawnSync(program, ["--benchmark_filter=BM_Open", "--benchmark_format=json"], {
    encoding: "utf8",
    env: { ...process.env, WENLO_BENCH_VAULT: vaultPath },
  });
  if (run.status !== 0) return undefined;
  return JSON.parse(run.stdout).benchmarks.find((b) => b.name.startsWith("BM_Open")).real_time;
}

const row = (name, ms) => console.log(`${name.padEnd(52)} ${ms.toFixed(1).padStart(8)} ms`);
console.log(`vault ${vaultPath}: ${(bytes.length / 1e6).toFixed(1)} MB of JSON; medians of ${openRuns} opens and ${runs} edits`);
row("JavaScript JSON.parse of the whole snapshot", parseMs);
row("JavaScript JSON.stringify of the whole snapshot", stringifyMs);
row("wasm open (copy in + parse + validate + state)", openMs);
for (const [name, samples] of [["item.rename", renames], ["product.record.details", detailEdits]]) {
  row(`wasm submit ${name}: core (execute + commit + text)`, median(samples.map((s) => s.coreMs)));
  row(`wasm submit ${name}: + text decoded into JavaScript`, median(samples.map((s) => s.coreMs + s.decodeMs)));
}
for (const [name, samples] of [["page.create", creates], ["kelda.tree.place in 3,000 notes", places], ["key.change of @person-7 (1,000 texts)", keyChanges]]) {
  row(`wasm submit ${name}: core (execute + commit + text)`, median(samples.map((s) => s.coreMs)));
}
const createRatio = median(creates.map((s) => s.coreMs)) / median(renames.map((s) => s.coreMs));
console.log(`page.create / item.rename: ${createRatio.toFixed(2)}× (target ≤ 1.5×)`);
for (const [name, ms] of queryMs) row(`wasm ${name}, first after a commit (target < 30 ms)`, ms);
const renameMs = median(todoRenames.map((s) => s.coreMs));
row("wasm submit item.rename beside the todos' operations", renameMs);
for (const [name, samples] of [["todo.add of a full phrase", todoAdds], ["todo.toggle of a repeating todo", toggles], ["todo.plan with a follow-up", plans]]) {
  const ms = median(samples.map((s) => s.coreMs));
  row(`wasm submit ${name} (${(ms / renameMs).toFixed(2)}× item.rename, target ≤ 1.5×)`, ms);
}
for (const [name, samples] of [["first after a commit", viewsCold], ["warm", viewsWarm]]) {
  row(`wasm todos.views, ${name}: core (answer text)`, median(samples.map((s) => s.coreMs)));
  row(`wasm todos.views, ${name}: + parsed in JavaScript${samples === viewsCold ? " (target ≤ 30 ms)" : ""}`,
    median(samples.map((s) => s.coreMs + s.parseMs)));
}
row("wasm reminder check, unchanged (target ≤ 1 ms)", median(checks));
row("wasm reminder check, first after a commit", median(checksAfterCommit));
row("JavaScript scan of the parsed snapshot for due reminders", median(scans));
console.log(`ratio to beat: one edit in JavaScript re-serialises the whole store (${stringifyMs.toFixed(1)} ms)`);
console.log(`peak memory: rss ${(peakRss / 2 ** 20).toFixed(0)} MiB, wasm heap ${(heapBytes / 2 ** 20).toFixed(0)} MiB`);

const native = nativeOpenMs();
console.log(native === undefined
  ? `open: wasm ${openMs.toFixed(0)} ms, native not built (make native) (target ≤ 2× native)`
  : `open: wasm ${openMs.toFixed(0)} ms, native ${native.toFixed(0)} ms (${(openMs / native).toFixed(1)}×, target ≤ 2×)`);
const heapRatio = heapBytes / bytes.length;
console.log(`peak wasm heap: ${(heapBytes / 2 ** 20).toFixed(0)} MiB for ${(bytes.length / 2 ** 20).toFixed(0)} MiB of snapshot JSON ` +
  `(${heapRatio.toFixed(1)}×, target ≤ 3×)` +
  (heapRatio > 3 ? "; at its peak the module holds the live store, the JSON text of its pieces kept for the " +
    "next commit and the whole snapshot text for the page at once, beside the room the opened text left" : ""));
