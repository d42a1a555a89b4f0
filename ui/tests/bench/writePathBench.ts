// Measures, in the browser, what a user waits for: opening a vault through device access until
// the backend is ready, and one committed edit until it is stored (prepare and accept in the core,
// then sealing and the compare-and-swap write in the vault worker); beside them the floor, sealing
// the same bytes and one IndexedDB put of them, and the longest tasks the page's main thread ran
// meanwhile (where the engine reports long tasks).
import { loadCore, unwrap } from "../../src/core/core";
import { readClock } from "../../src/core/applicationClock";
import { createLocalBackend } from "../../src/core/localBackend";
import { coreLiveStore } from "../../src/core/snapshotRules";
import { newToken } from "../../src/core/coreServices";
import { Vault } from "../../src/vault/vault";
import { startVaultWorker } from "../../src/vault/vaultPort";
import { envelopeText } from "../../src/vault/envelope";
import { newVaultKey, sealText } from "../../src/vault/vaultCrypto";

const KIND = "journal";
const ROUNDS = 5;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

/** The page's long tasks, where the engine reports them (Chromium does, WebKit does not). */
class LongTasks {
  private readonly entries: PerformanceEntry[] = [];
  readonly supported = PerformanceObserver.supportedEntryTypes.includes("longtask");

  constructor() {
    if (this.supported) new PerformanceObserver((list) => this.entries.push(...list.getEntries())).observe({ type: "longtask" });
  }

  /** The longest task that began in [from, to]. */
  longest(from: number, to: number): number | null {
    if (!this.supported) return null;
    return this.entries
      .filter((entry) => entry.startTime >= from && entry.startTime <= to)
      .reduce((longest, entry) => Math.max(longest, entry.duration), 0);
  }
}

/** Lets the observer deliver what it saw before the figures are read. */
const settle = () => new Promise((resolve) => setTimeout(resolve, 50));

/** A plain database for the floor: one put of the sealed text, no comparison. */
function floorDatabase(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open("write-path-floor", 1);
    request.onupgradeneeded = () => request.result.createObjectStore("floor");
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function put(db: IDBDatabase, text: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const transaction = db.transaction("floor", "readwrite");
    transaction.objectStore("floor").put(text, "current");
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => reject(transaction.error);
  });
}

export interface BenchFigures {
  snapshotBytes: number;
  unlockMs: number;
  editMs: number;
  floorMs: number;
  longestTaskOpenMs: number | null;
  longestTaskEditMs: number | null;
}

/** Runs the benchmark on a fresh database holding `snapshotText`, or the baseline when null. */
async function runWritePathBench(snapshotText: string | null): Promise<BenchFigures> {
  const longTasks = new LongTasks();
  const core = await loadCore();
  const live = coreLiveStore(core, KIND);
  const seed = new Vault({ remote: await startVaultWorker(KIND), kind: KIND, live });
  await seed.openOrCreate(true, "", "");
  if (snapshotText !== null) {
    const bytes = new TextEncoder().encode(snapshotText);
    live.openStored(bytes, true);
    await seed.save(bytes);
  }

  // A second window's view of the same database: a worker of its own, nothing cached.
  const vault = new Vault({ remote: await startVaultWorker(KIND), kind: KIND, live });
  let local: ReturnType<typeof createLocalBackend> | null = null;
  const unlockStart = performance.now();
  const opened = await vault.openOrCreate(true, "", "");
  if (!opened) throw new Error("the vault did not open");
  local = createLocalBackend({ core, kind: KIND, save: (bytes) => vault.save(bytes), loaded: () => {}, changed: () => {} });
  const unlockEnd = performance.now();
  await settle();
  const longestTaskOpenMs = longTasks.longest(unlockStart, unlockEnd);

  const backend = local.backend;
  const floorKey = await newVaultKey("a benchmark passphrase");
  const floorDb = await floorDatabase();
  const edits: number[] = [];
  const floors: number[] = [];
  const editTasks: Array<number | null> = [];
  let size = 0;
  // Edits and floors alternate, so that both meet the same machine load.
  for (let round = 0; round < ROUNDS; round += 1) {
    const call = {
      opId: newToken(core),
      op: "item.create",
      args: { id: `note:${crypto.randomUUID()}`, title: `Bench ${round}`, facets: { body: { folder: "folder:notes-inbox" } }, body: "" },
      at: readClock().iso,
      actor: { who: "ravik", device: "bench" },
    };
    const editStart = performance.now();
    const outcome = await backend.submit(call);
    const editEnd = performance.now();
    if (outcome.status !== "applied") throw new Error(outcome.error.message);
    edits.push(editEnd - editStart);
    await settle();
    editTasks.push(longTasks.longest(editStart, editEnd));

    const bytes = unwrap(core.hold());
    size = bytes.length;
    const floorStart = performance.now();
    await put(floorDb, envelopeText(await sealText(bytes, floorKey, KIND)));
    floors.push(performance.now() - floorStart);
  }
  floorDb.close();
  const longestTaskEditMs = longTasks.supported ? Math.max(...(editTasks as number[])) : null;
  return { snapshotBytes: size, unlockMs: unlockEnd - unlockStart, editMs: median(edits), floorMs: median(floors), longestTaskOpenMs, longestTaskEditMs };
}

declare global {
  interface Window {
    runWritePathBench?: typeof runWritePathBench;
  }
}

window.runWritePathBench = runWritePathBench;
