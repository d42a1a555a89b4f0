// Resident memory of a running app, read from /proc: the host process and every process below it
// (WebKit's web and network processes). Each process's resident set (VmRSS) counts the pages of
// the shared libraries it uses, so the sum of the three counts the same WebKit and Mesa pages up
// to three times; the app's footprint counts every physical page that any of its processes holds
// once (from /proc/<pid>/pagemap, which names the physical page only to root).
import { open, readFile } from "node:fs/promises";

async function procText(pid, file) {
  try {
    return await readFile(`/proc/${pid}/${file}`, "utf8");
  } catch {
    return null; // the process has just ended
  }
}

/** The process and all its descendants, each as {pid, name}. */
async function processTree(pid) {
  const name = (await procText(pid, "comm"))?.trim();
  if (!name) return [];
  const tree = [{ pid, name }];
  const children = (await procText(pid, `task/${pid}/children`)) ?? "";
  for (const child of children.split(/\s+/).filter(Boolean)) tree.push(...(await processTree(Number(child))));
  return tree;
}

/** Resident set size of one process in bytes (VmRSS), or 0 when it has ended. */
async function residentBytes(pid) {
  const status = (await procText(pid, "status")) ?? "";
  const match = /^VmRSS:\s+(\d+) kB$/m.exec(status);
  return match ? Number(match[1]) * 1024 : 0;
}

const PAGE = 4096;
const ENTRIES_PER_READ = 1 << 16;

/** Adds the physical page numbers of every resident page of the process to `pages`. */
async function addPhysicalPages(pid, pages) {
  const smaps = (await procText(pid, "smaps")) ?? "";
  const ranges = [];
  for (const line of smaps.split("\n")) {
    const range = /^([0-9a-f]+)-([0-9a-f]+) /.exec(line);
    if (range) ranges.push({ start: parseInt(range[1], 16), end: parseInt(range[2], 16), resident: false });
    else if (/^Rss:\s+[1-9]/.test(line)) ranges.at(-1).resident = true;
  }
  let pagemap;
  try {
    pagemap = await open(`/proc/${pid}/pagemap`, "r");
  } catch {
    return;
  }
  const buffer = Buffer.alloc(ENTRIES_PER_READ * 8);
  try {
    for (const { start, end } of ranges.filter((range) => range.resident)) {
      for (let page = start / PAGE; page < end / PAGE; page += ENTRIES_PER_READ) {
        const count = Math.min(ENTRIES_PER_READ, end / PAGE - page);
        const { bytesRead } = await pagemap.read(buffer, 0, count * 8, page * 8);
        for (let offset = 0; offset + 8 <= bytesRead; offset += 8) {
          const high = buffer.readUInt32LE(offset + 4);
          if (high & 0x80000000) pages.add((high & 0x7fffff) * 2 ** 32 + buffer.readUInt32LE(offset)); // present
        }
      }
    }
  } finally {
    await pagemap.close();
  }
}

/**
 * The resident memory of the app whose host process is `pid`: {footprint, sum, byProgram}, in
 * bytes: the physical pages of all its processes counted once (null when the physical pages
 * cannot be read), the plain sum of their resident sets, and each program's resident set (the
 * host and WebKit's helper processes, e.g. WebKitWebProcess).
 */
export async function appResidentMemory(pid) {
  const byProgram = {};
  let sum = 0;
  const pages = new Set();
  for (const process of await processTree(pid)) {
    const bytes = await residentBytes(process.pid);
    byProgram[process.name] = (byProgram[process.name] ?? 0) + bytes;
    sum += bytes;
    await addPhysicalPages(process.pid, pages);
  }
  // Without the right to see physical page numbers, every number reads as 0.
  const footprint = pages.size > 1 ? pages.size * PAGE : null;
  return { footprint, sum, byProgram };
}

/**
 * The app's resident memory at rest: after `restMs` (the web process checks its memory every 30
 * seconds and only then gives back what it can spare), sampled every second until five samples
 * in a row lie within 2 MiB of each other, or after `timeoutMs` more (then the last sample).
 */
export async function residentMemoryAtRest(pid, { restMs = 35_000, timeoutMs = 60_000 } = {}) {
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  await sleep(restMs);
  const deadline = Date.now() + timeoutMs;
  const samples = [];
  for (;;) {
    samples.push(await appResidentMemory(pid));
    const recent = samples.slice(-5).map((sample) => sample.sum);
    const settled = recent.length === 5 && Math.max(...recent) - Math.min(...recent) <= 2 * 1048576;
    if (settled || Date.now() > deadline) return samples.at(-1);
    await sleep(1000);
  }
}
