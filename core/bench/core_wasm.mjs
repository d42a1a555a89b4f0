// The core as WebAssembly under node at the vault's limits (build/bench/vault.json), beside the
// plain JavaScript way (JSON.parse / JSON.stringify of the whole snapshot) as the ratio to beat.
//   open: the text into the module, parse + validate + build the state
//   rename / details: prepare (execute + commit + the new snapshot text in the module's memory),
//   then the text handed to JavaScript (decoded), then accept
import { readFileSync } from "node:fs";
import { performance } from "node:perf_hooks";
import createWenloCore from "../../ui/src/core/generated/wenlo-core.mjs";
import { wasmBase64 } from "../../ui/src/core/generated/wenlo-core-wasm.mjs";

const vaultPath = process.env.WENLO_BENCH_VAULT ?? "build/bench/vault.json";
const text = readFileSync(vaultPath, "utf8");
const runs = 10;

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

const module = await createWenloCore({ wasmBinary: Buffer.from(wasmBase64, "base64") });
const encoder = new TextEncoder();
const decoder = new TextDecoder();

function callText(method, argsText) {
  const methodBytes = encoder.encode(method + "\0");
  const argsBytes = encoder.encode(argsText);
  const m = module._malloc(methodBytes.length);
  const a = module._malloc(argsBytes.length + 1);
  module.HEAPU8.set(methodBytes, m);
  module.HEAPU8.set(argsBytes, a);
  module.HEAPU8[a + argsBytes.length] = 0;
  const result = module._wenlo_call(m, a);
  const answer = decoder.decode(module.HEAPU8.subarray(result, result + module._wenlo_result_size()));
  module._free(m);
  module._free(a);
  sampleRss();
  const value = JSON.parse(answer);
  if (value && value.error) throw new Error(`${method}: ${value.error.message}`);
  return value;
}

const [openMs] = time(() => callText("open", `{"snapshot":${text}}`));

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

const row = (name, ms) => console.log(`${name.padEnd(52)} ${ms.toFixed(1).padStart(8)} ms`);
console.log(`vault ${vaultPath}: ${(text.length / 1e6).toFixed(1)} MB of JSON; medians of ${runs} edits`);
row("JavaScript JSON.parse of the whole snapshot", parseMs);
row("JavaScript JSON.stringify of the whole snapshot", stringifyMs);
row("wasm open (copy in + parse + validate + state)", openMs);
for (const [name, samples] of [["item.rename", renames], ["product.record.details", detailEdits]]) {
  row(`wasm submit ${name}: core (execute + commit + text)`, median(samples.map((s) => s.coreMs)));
  row(`wasm submit ${name}: + text decoded into JavaScript`, median(samples.map((s) => s.coreMs + s.decodeMs)));
}
console.log(`ratio to beat: one edit in JavaScript re-serialises the whole store (${stringifyMs.toFixed(1)} ms)`);
console.log(`peak memory: rss ${(peakRss / 2 ** 20).toFixed(0)} MiB, wasm heap ${(module.HEAPU8.length / 2 ** 20).toFixed(0)} MiB`);
