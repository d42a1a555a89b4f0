// Measures, in the browser, what a user waits for: opening a vault through device access until
// the backend is ready, and one committed edit (prepare, seal, IndexedDB write, accept); beside
// them the floor, sealing and storing the same snapshot text alone.
import { loadCore } from "../../src/core/core";
import { readClock } from "../../src/core/applicationClock";
import { createLocalBackend } from "../../src/core/localBackend";
import { coreSnapshotRules } from "../../src/core/snapshotRules";
import { newToken } from "../../src/core/coreServices";
import { Vault } from "../../src/vault/vault";
import { envelopeText } from "../../src/vault/envelope";
import { newVaultKey, sealText } from "../../src/vault/vaultCrypto";
import { openVaultDatabase, readVault, writeVault } from "../../src/vault/vaultDatabase";

const KIND = "journal";
const ROUNDS = 5;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function timed(task: () => Promise<unknown>): Promise<number> {
  const start = performance.now();
  await task();
  return performance.now() - start;
}

export interface BenchFigures {
  snapshotBytes: number;
  unlockMs: number;
  editMs: number;
  floorMs: number;
}

/** Runs the benchmark on a fresh database holding `snapshotText`, or the baseline when null. */
async function runWritePathBench(snapshotText: string | null): Promise<BenchFigures> {
  const core = await loadCore();
  const rules = coreSnapshotRules(core);
  const db = await openVaultDatabase(KIND);
  const seed = new Vault({ db, kind: KIND, rules });
  await seed.openOrCreate(true, "", "");
  if (snapshotText !== null) {
    rules.validateSnapshot(JSON.parse(snapshotText));
    await seed.save(snapshotText);
  }

  const vault = new Vault({ db, kind: KIND, rules });
  let local: ReturnType<typeof createLocalBackend> | null = null;
  const unlockMs = await timed(async () => {
    const opened = await vault.openOrCreate(true, "", "");
    if (!opened) throw new Error("the vault did not open");
    local = createLocalBackend({ core, kind: KIND, data: opened.data, save: (text) => vault.save(text), loaded: () => {} });
  });
  const backend = (local as unknown as ReturnType<typeof createLocalBackend>).backend;

  // Edits and floors alternate, so that both meet the same database and the same machine load.
  const floorKey = await newVaultKey("a benchmark passphrase");
  const edits: number[] = [];
  const floors: number[] = [];
  let bytes = new Uint8Array();
  for (let round = 0; round < ROUNDS; round += 1) {
    const call = {
      opId: newToken(core),
      op: "item.create",
      args: { id: `note:${crypto.randomUUID()}`, title: `Bench ${round}`, facets: { body: { folder: "folder:notes-inbox" } }, body: "" },
      at: readClock().iso,
      actor: { who: "ravik", device: "bench" },
    };
    edits.push(
      await timed(async () => {
        const outcome = await backend.submit(call);
        if (outcome.status !== "applied") throw new Error(outcome.error.message);
      }),
    );
    bytes = new TextEncoder().encode(JSON.stringify(core.call("snapshot", {})));
    const expected = await readVault(db);
    floors.push(await timed(async () => writeVault(db, expected, envelopeText(await sealText(bytes, floorKey, KIND)))));
    // The floor's write replaced the vault under the backend; put the backend's text back.
    await writeVault(db, await readVault(db), expected as string);
  }
  return { snapshotBytes: bytes.length, unlockMs, editMs: median(edits), floorMs: median(floors) };
}

declare global {
  interface Window {
    runWritePathBench?: typeof runWritePathBench;
  }
}

window.runWritePathBench = runWritePathBench;
