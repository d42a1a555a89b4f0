// The local backend: the window's one way into the live store. A call is executed and accepted in
// the core at once and stored in the background (`SavePipeline`); its caller hears the outcome
// once it is stored. A window that belongs to a session runs its changes one at a time under the
// cross-window write lock, first adopting what another window saved.
import { signal, type ReadonlySignal } from "@preact/signals";
import type { StoreSnapshot } from "./storeSnapshot";
import type { BackendStatus } from "./appState";
import { asOpError, OpError, unwrapAnswer } from "./opError";
import { SavePipeline } from "./savePipeline";
import { TaskQueue } from "./taskQueue";
import { createStorageChannel, registerStorageChannel, type ActivityEntry } from "./storageChannel";
import type { CoreSession, OpCall, OpResult } from "./writeTypes";
import type { VaultAccess } from "../vault/vault";

const JOURNAL_SIZE = 256;
const UNAVAILABLE = "This action is unavailable in this local app";

export type SubmissionOutcome =
  | { status: "applied"; result: OpResult }
  | { status: "rejected"; error: OpError };

export interface RemoteEvent {
  kind: "reload";
}

export interface Backend {
  readonly kind: "local";
  readonly status: ReadonlySignal<BackendStatus>;
  init(): { activity: { count: number } };
  submit(call: OpCall, context?: unknown): Promise<SubmissionOutcome>;
  journal(txId: string): OpResult | undefined;
  /** The text of a record's body, or the empty text. */
  loadBody(id: string): string;
  /** The last 10 activity entries of a record, newest first. */
  activity(id: string): ActivityEntry[];
  onRemote(listener: (event: RemoteEvent) => void): () => void;
  stepUp(reason: string): Promise<boolean>;
  exportAll(): never;
}

export interface LocalBackendOptions {
  /** The core, its live store already opened from the vault. */
  core: CoreSession;
  kind: string;
  /** Seals and stores a snapshot's JSON bytes (the array is handed over); may fail. */
  save: (snapshot: Uint8Array<ArrayBuffer>) => Promise<void>;
  /** Called after every adopted or saved snapshot. */
  loaded: (prefs: Record<string, unknown>, fromOtherWindow: boolean) => void;
  /** The live store changed without a call to report it (a failed save undone): views ask again. */
  changed: () => void;
  access?: VaultAccess;
}

export interface LocalBackend {
  backend: Backend;
  snapshot(): StoreSnapshot;
  prefs(): Record<string, unknown>;
  savePrefs(next: Record<string, unknown>, base?: Record<string, unknown>): Promise<void>;
  refresh(): Promise<void>;
  idle(): Promise<void>;
  close(): void;
}

/** The core's answer to `prepare` without a snapshot text. */
interface Prepared {
  result: OpResult;
  committed: boolean;
}

interface StoreInfo {
  activity: number;
  meta: Record<string, unknown>;
  prefs: Record<string, unknown>;
}

const LOCKED = () => new OpError("locked", "Vault is locked");

function changedKeys(base: Record<string, unknown>, next: Record<string, unknown>): string[] {
  const keys = new Set([...Object.keys(base), ...Object.keys(next)]);
  return [...keys].filter((key) => JSON.stringify(base[key]) !== JSON.stringify(next[key]));
}

export function createLocalBackend(options: LocalBackendOptions): LocalBackend {
  const { core, save, loaded, changed, access } = options;
  const queue = new TaskQueue();
  const journal = new Map<string, OpResult>();
  const listeners = new Set<(event: RemoteEvent) => void>();
  const status = signal<BackendStatus>({ online: true, pending: 0, locked: false, channel: "kelda-encrypted" });
  let prefs: Record<string, unknown> = {};
  let activityCount = 0;
  let closed = false;

  function liveSnapshot(): StoreSnapshot {
    return unwrapAnswer<StoreSnapshot>(core.call("snapshot", {}));
  }

  /** Takes the live store's preferences and counts, without reading the whole snapshot. */
  function readInfo(): StoreInfo {
    const info = unwrapAnswer<StoreInfo>(core.call("storeInfo", {}));
    prefs = info.prefs;
    activityCount = info.activity;
    return info;
  }

  readInfo();

  /** After a save: the shell refreshes what it keeps, and the other windows hear of it. */
  function announce(): void {
    loaded(prefs, false);
    try {
      access?.changed();
    } catch {
      // The other windows notice the save at their next write anyway.
    }
  }

  const pipeline = new SavePipeline({
    hold: () => unwrapAnswer<Uint8Array<ArrayBuffer>>(core.hold()),
    async save(bytes) {
      if (closed) throw LOCKED();
      await save(bytes);
    },
    stored() {
      unwrapAnswer(core.call("stored", {}));
      announce();
    },
    restore() {
      unwrapAnswer(core.call("restore", {}));
      readInfo();
      changed();
    },
  });

  /** What another window saved is live now (the vault opened it in the core). */
  function adopted(): void {
    readInfo();
    loaded(prefs, true);
    listeners.forEach((listener) => listener({ kind: "reload" }));
  }

  /**
   * Runs a task that changes the store. A window alone runs it at once (its saves line up in the
   * pipeline); a window of a session runs one task at a time under the cross-window write lock,
   * first adopting what another window saved.
   */
  function writing<T>(task: () => Promise<T>): Promise<T> {
    if (!access?.enabled) return task();
    return queue.run(() =>
      access.run(async () => {
        if (closed) throw LOCKED();
        if (await access.load()) adopted();
        return task();
      }),
    );
  }

  /** Executes and accepts the call in the core at once; resolves when it is stored. */
  async function commit(call: OpCall): Promise<OpResult> {
    if (closed) throw LOCKED();
    const prepared = unwrapAnswer<Prepared>(core.prepare(call, { text: false }));
    unwrapAnswer(core.call("accept", {}));
    if (prepared.committed) await pipeline.request();
    const result = prepared.result;
    if (result.undoable) {
      journal.delete(result.txId);
      journal.set(result.txId, result);
      if (journal.size > JOURNAL_SIZE) journal.delete(journal.keys().next().value as string);
    }
    return result;
  }

  /** Merges fields into the live store's meta and stores it. */
  function setMeta(fields: Record<string, unknown>, beforeSave?: () => void): Promise<void> {
    return writing(async () => {
      if (closed) throw LOCKED();
      unwrapAnswer(core.call("setMeta", { fields }));
      beforeSave?.();
      await pipeline.request();
    });
  }

  function activityFor(id: string, count: number): ActivityEntry[] {
    return unwrapAnswer<ActivityEntry[]>(core.call("activityFor", { id, n: count }));
  }

  const channel = createStorageChannel({
    read() {
      const { recs, bodies, meta, activity } = liveSnapshot();
      return {
        recs: Array.isArray(recs) ? recs : [],
        bodies: Array.isArray(bodies) ? bodies : [],
        meta,
        activity: Array.isArray(activity) ? (activity as ActivityEntry[]) : [],
      };
    },
    activityFor,
    setMeta,
  });

  const backend: Backend = {
    kind: "local",
    status,
    init() {
      registerStorageChannel(channel);
      return { activity: { count: activityCount } };
    },
    async submit(call, context) {
      try {
        if (context !== undefined) throw new OpError("forbidden", "Cross-device operations are unavailable");
        return { status: "applied", result: await writing(() => commit(call)) };
      } catch (error) {
        return { status: "rejected", error: asOpError(error) };
      }
    },
    journal: (txId) => journal.get(txId),
    loadBody(id) {
      const body = unwrapAnswer<{ text: string } | null>(core.call("body", { id }));
      return body?.text ?? "";
    },
    activity: (id) => activityFor(id, 10),
    onRemote(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    stepUp: async () => true,
    exportAll() {
      throw new Error(UNAVAILABLE);
    },
  };

  return {
    backend,
    snapshot: () => structuredClone(liveSnapshot()),
    prefs: () => structuredClone(prefs),
    savePrefs(next, base = prefs) {
      const keys = changedKeys(base, next);
      return writing(async () => {
        if (closed) throw LOCKED();
        let written: Record<string, unknown>;
        if (access?.enabled) {
          written = { ...prefs };
          for (const key of keys) {
            if (next[key] === undefined) delete written[key];
            else written[key] = structuredClone(next[key]);
          }
        } else {
          written = structuredClone(next);
        }
        unwrapAnswer(core.call("setPrefs", { prefs: written }));
        prefs = written;
        await pipeline.request();
      });
    },
    refresh: () => writing(() => pipeline.idle()),
    async idle() {
      await queue.idle();
      await pipeline.idle();
    },
    close() {
      closed = true;
      registerStorageChannel(null);
      journal.clear();
      listeners.clear();
      status.value = { ...status.value, locked: true };
    },
  };
}
