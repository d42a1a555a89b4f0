// The local backend: the window's one way into the live store. It runs every submission,
// preference write and refresh through one queue, under the cross-window write lock when the
// window belongs to a session, and commits each call as prepare (core) → save (vault) → accept.
import { signal, type ReadonlySignal } from "@preact/signals";
import type { StoreSnapshot } from "./storeSnapshot";
import type { BackendStatus } from "./appState";
import { asOpError, OpError, unwrapAnswer } from "./opError";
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
  core: CoreSession;
  kind: string;
  /** The stored data the window opened (current or legacy); the core validates and loads it. */
  data: unknown;
  /** Seals and stores the JSON text of a snapshot, or its UTF-8 bytes; may fail. */
  save: (snapshot: string | Uint8Array<ArrayBuffer>) => Promise<void>;
  /** Called after every adopted or saved snapshot. */
  loaded: (prefs: Record<string, unknown>, fromOtherWindow: boolean) => void;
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

/** The core's answer to `prepare`: the result, and the new snapshot when there is one to save. */
interface Prepared {
  result: OpResult;
  snapshotBytes(): Uint8Array<ArrayBuffer> | null;
}

const LOCKED = () => new OpError("locked", "Vault is locked");

function changedKeys(base: Record<string, unknown>, next: Record<string, unknown>): string[] {
  const keys = new Set([...Object.keys(base), ...Object.keys(next)]);
  return [...keys].filter((key) => JSON.stringify(base[key]) !== JSON.stringify(next[key]));
}

export function createLocalBackend(options: LocalBackendOptions): LocalBackend {
  const { core, kind, save, loaded, access } = options;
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

  /** Validates and converts stored data in the core and makes it the live store. */
  function load(data: unknown): void {
    unwrapAnswer(core.call("open", { snapshot: data, kind }));
    const live = liveSnapshot();
    prefs = live.prefs ?? {};
    activityCount = Array.isArray(live.activity) ? live.activity.length : 0;
  }

  load(options.data);

  /** Makes the data another window saved the live store. */
  function adopt(data: unknown): void {
    load(data);
    loaded(prefs, true);
    listeners.forEach((listener) => listener({ kind: "reload" }));
  }

  /** Runs a queued task under the write lock, first adopting what another window saved. */
  function queued<T>(task: () => Promise<T>): Promise<T> {
    return queue.run(async () => {
      if (!access?.enabled) return task();
      return access.run(async () => {
        const newer = await access.load();
        if (closed) throw LOCKED();
        if (newer !== null) adopt(newer);
        return task();
      });
    });
  }

  /** Stores a snapshot the core has built and validated. */
  async function persist(snapshot: string | Uint8Array<ArrayBuffer>): Promise<void> {
    if (closed) throw LOCKED();
    await save(snapshot);
  }

  /** After a save: the shell refreshes what it keeps, and the other windows hear of it. */
  function announce(savedPrefs: Record<string, unknown>): void {
    loaded(savedPrefs, false);
    try {
      access?.changed();
    } catch {
      // The other windows notice the save at their next write anyway.
    }
  }

  async function commit(call: OpCall): Promise<OpResult> {
    const prepared = unwrapAnswer<Prepared>(core.prepare(call));
    // A copy of the bytes, taken before anything else asks the core.
    const snapshot = prepared.snapshotBytes();
    const saving = snapshot !== null;
    if (saving) {
      try {
        await persist(snapshot);
      } catch (error) {
        core.call("discard", {});
        throw error;
      }
    }
    unwrapAnswer(core.call("accept", {}));
    if (saving) announce(prefs);
    const result = prepared.result;
    if (result.undoable) {
      journal.delete(result.txId);
      journal.set(result.txId, result);
      if (journal.size > JOURNAL_SIZE) journal.delete(journal.keys().next().value as string);
    }
    return result;
  }

  /** Persists the live snapshot changed by `change` (no operation, no batch) and makes it live. */
  async function rewrite(change: (snapshot: StoreSnapshot) => StoreSnapshot, beforeSave?: () => void): Promise<void> {
    if (closed) throw LOCKED();
    const snapshot = change(liveSnapshot());
    beforeSave?.();
    unwrapAnswer(core.call("validateSnapshot", { snapshot }));
    await persist(JSON.stringify(snapshot));
    unwrapAnswer(core.call("open", { snapshot, kind }));
    announce(snapshot.prefs ?? prefs);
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
    setMeta: (fields, beforeSave) => queued(() => rewrite((snapshot) => ({ ...snapshot, meta: { ...snapshot.meta, ...fields } }), beforeSave)),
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
        return await queued(async (): Promise<SubmissionOutcome> => {
          if (closed) throw LOCKED();
          if (context !== undefined) throw new OpError("forbidden", "Cross-device operations are unavailable");
          return { status: "applied", result: await commit(call) };
        });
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
      return queued(async () => {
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
        await rewrite((snapshot) => ({ ...snapshot, prefs: written }));
        prefs = written;
      });
    },
    refresh: () => queued(async () => undefined),
    idle: () => queue.idle(),
    close() {
      closed = true;
      registerStorageChannel(null);
      journal.clear();
      listeners.clear();
      status.value = { ...status.value, locked: true };
    },
  };
}
