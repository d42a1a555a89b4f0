// Speed of the core's text parsers against general-purpose JavaScript parsers on the same input:
// the English quick-add phrases through chrono-node, the 1 MB note through markdown-it's inline
// parser. The core's figures come from the native benchmark (build/native) and from the
// WebAssembly module (ui/src/core/generated) when they are built. Prints figures; checks nothing.
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { dirname, join } from "node:path";
import * as chrono from "chrono-node";
import MarkdownIt from "markdown-it";
import { entryPoint } from "./support/entry_point.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, "..", "..");

const phrases = readFileSync(join(here, "quick_add_phrases_en.txt"), "utf8").split("\n").filter(Boolean);
const paragraphs = readFileSync(join(here, "note_paragraphs.md"), "utf8");
// The same note as the native benchmark: the paragraphs repeated up to 1 MB (of UTF-8).
let note = "";
while (Buffer.byteLength(note) + Buffer.byteLength(paragraphs) <= 1 << 20) note += paragraphs;

// Seconds per run of `work`, over at least one second.
function secondsPer(work) {
  work();
  let runs = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0;
  while (elapsed < 1 || runs < 3) {
    work();
    runs += 1;
    elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  }
  return elapsed / runs;
}

const today = new Date(2026, 2, 4, 12, 0, 0);
const chronoPerPhrase = secondsPer(() => {
  for (const phrase of phrases) chrono.parse(phrase, today, { forwardDate: true });
}) / phrases.length;
const markdownIt = new MarkdownIt({ linkify: true });
const markdownItPerNote = secondsPer(() => markdownIt.parseInline(note, {}));

function nativeFigures() {
  const program = join(root, "build", "native", "core", "bench_text_parsers");
  if (!existsSync(program)) return undefined;
  const run = spawnSync(program, ["--benchmark_filter=BM_QuickAddEnglish|BM_InlineMegabyteNote",
    "--benchmark_format=json"], { encoding: "utf8" });
  if (run.status !== 0) return undefined;
  const benchmarks = JSON.parse(run.stdout).benchmarks;
  const named = (name) => benchmarks.find((b) => b.name === name);
  return {
    perPhrase: 1 / named("BM_QuickAddEnglish").items_per_second,
    perNote: named("BM_InlineMegabyteNote").real_time / 1e3,
    perNoteEntryPoint: named("BM_InlineMegabyteNoteEntryPoint").real_time / 1e3,
  };
}

async function webAssemblyFigures() {
  const generated = join(root, "ui", "src", "core", "generated");
  if (!existsSync(join(generated, "wenlo-core-wasm.mjs"))) return undefined;
  const { default: createWenloCore } = await import(join(generated, "wenlo-core.mjs"));
  const { wasmBase64 } = await import(join(generated, "wenlo-core-wasm.mjs"));
  const module = await createWenloCore({ wasmBinary: Buffer.from(wasmBase64, "base64") });
  // JSON text in, the answer's text out and parsed, as the wrapper does; `answerText` stops before
  // the parse, to tell the two apart.
  const entry = entryPoint(module);
  const answerText = (method, args) => entry.answerText(method, JSON.stringify(args));
  const call = (method, args) => JSON.parse(answerText(method, args));
  call("open", { kind: "journal" });
  if (call("parseQuick", { text: phrases[0], today: "2026-03-04" }).error) return undefined;
  return {
    perPhrase: secondsPer(() => {
      for (const text of phrases) call("parseQuick", { text, today: "2026-03-04" });
    }) / phrases.length,
    perNote: secondsPer(() => call("inlineTokens", { text: note })),
    perNoteText: secondsPer(() => answerText("inlineTokens", { text: note })),
  };
}

const micro = (seconds) => `${(seconds * 1e6).toFixed(2)} µs`;
const milli = (seconds) => `${(seconds * 1e3).toFixed(1)} ms`;
const ratio = (baseline, ours) => `${(baseline / ours).toFixed(1)}× faster than the baseline`;

console.log(`quick add, ${phrases.length} English phrases:`);
console.log(`  chrono-node parse              ${micro(chronoPerPhrase)} per phrase`);
console.log(`inline Markdown, ${(Buffer.byteLength(note) / 1024).toFixed(0)} KiB note:`);
console.log(`  markdown-it parseInline        ${milli(markdownItPerNote)} per note`);

const native = nativeFigures();
if (native) {
  console.log(`  core (native) parseQuick       ${micro(native.perPhrase)} per phrase: ${ratio(chronoPerPhrase, native.perPhrase)}`);
  console.log(`  core (native) parseInline      ${milli(native.perNote)} per note: ${ratio(markdownItPerNote, native.perNote)}`);
} else {
  console.log("  core (native): not built (make native)");
}
const web = await webAssemblyFigures();
if (web) {
  console.log(`  core (WebAssembly, with JSON)  ${micro(web.perPhrase)} per phrase: ${ratio(chronoPerPhrase, web.perPhrase)}`);
  console.log(`  core (WebAssembly, with JSON)  ${milli(web.perNote)} per note: ${ratio(markdownItPerNote, web.perNote)}`);
} else {
  console.log("  core (WebAssembly): not built or without these methods (make wasm)");
}
if (web) {
  console.log(`quick add: wasm ${micro(web.perPhrase)} per phrase through the entry point, chrono-node ${micro(chronoPerPhrase)} ` +
    `(${(chronoPerPhrase / web.perPhrase).toFixed(1)}× faster, target ≥ 3×)` +
    (native ? `; the native parser alone takes ${micro(native.perPhrase)}` : ""));
}
if (web && native) {
  const parse = web.perNote - web.perNoteText;
  console.log(`inline tokens of the 1 MB note: wasm ${milli(web.perNote)} through the entry point ` +
    `(${milli(web.perNoteText)} to the answer's text, ${milli(parse)} JSON.parse of it), ` +
    `native ${milli(native.perNoteEntryPoint)} through the entry point, ${milli(native.perNote)} the parser alone ` +
    `(${(web.perNote / native.perNoteEntryPoint).toFixed(1)}× the native entry point, ` +
    `${(web.perNote / native.perNote).toFixed(1)}× the parser alone, target ≤ 2×)`);
}
