// A stand-in for the core's session in unit tests of the interface's write path: it keeps a map of
// records and knows one undoable operation (`test.set`) and `undo`. The real rules live in the core.
import type { Change, CoreSession, OpCall, OpInfo, OpResult } from "../../src/core/writeTypes";
import type { StoreSnapshot } from "../../src/core/storeSnapshot";

interface Rec {
  id: string;
  type: string;
  slug?: string;
  value?: unknown;
}

const OPS: Record<string, OpInfo> = {
  "test.set": { name: "test.set", label: "Set", ids: ["id"], mode: "offline", undoable: true },
  undo: { name: "undo", label: "Undo", mode: "offline", undoable: false },
  redo: { name: "redo", label: "Redo", mode: "offline", undoable: false },
  "view.bulk": { name: "view.bulk", label: "Change several", mode: "offline", undoable: true },
};

export class StandInCore implements CoreSession {
  live: StoreSnapshot = StandInCore.baseline();
  /** What a failed save returns to, the store being saved, and the undo entries since. */
  private restorePoint: StoreSnapshot = this.live;
  private held: { snapshot: StoreSnapshot; accepted: number } | null = null;
  private acceptedSince: string[] = [];
  private pending: { snapshot: StoreSnapshot; result: OpResult } | null = null;
  private readonly journal = new Map<string, OpResult>();
  private tokens = 0;
  calls: string[] = [];
  lastCall: OpCall | null = null;

  static baseline(): StoreSnapshot {
    return { version: 2, recs: [], bodies: [], activity: [], meta: { rev: 0, writes: 0 }, prefs: {} };
  }

  records(snapshot: StoreSnapshot = this.live): Rec[] {
    return snapshot.recs as Rec[];
  }

  call(method: string, options: object = {}): unknown {
    const args = options as Record<string, unknown>;
    this.calls.push(method);
    switch (method) {
      case "toastText":
        // Names are shown whole here; the real core's cut is tested with the real core.
        return args.text;
      case "storeInfo":
        return { activity: (this.live.activity as unknown[]).length, meta: this.live.meta, prefs: this.live.prefs };
      case "setPrefs":
        this.live = { ...this.live, prefs: structuredClone(args.prefs as Record<string, unknown>) };
        return {};
      case "setMeta":
        this.live = { ...this.live, meta: { ...this.live.meta, ...(args.fields as Record<string, unknown>) } };
        return {};
      case "stored":
        if (!this.held) return { error: { code: "invalid", message: "Nothing is held for storing" } };
        this.restorePoint = this.held.snapshot;
        this.acceptedSince = this.acceptedSince.slice(this.held.accepted);
        this.held = null;
        return {};
      case "restore":
        this.live = this.restorePoint;
        this.acceptedSince.forEach((txId) => this.journal.delete(txId));
        this.acceptedSince = [];
        this.held = null;
        return {};
      case "snapshot":
        return structuredClone(this.live);
      case "validateSnapshot":
        return (args.snapshot as StoreSnapshot).version === 2 ? { ok: true } : { error: { code: "invalid", message: "Invalid Vossa vault" } };
      case "opDef":
        return OPS[args.name as string] ?? null;
      case "makeId":
        this.tokens += 1;
        return `${String(args.prefix)}:T${String(this.tokens).padStart(25, "0")}`;
      case "accept":
        if (this.pending) this.live = this.pending.snapshot;
        if (this.pending?.result.undoable) {
          this.journal.set(this.pending.result.txId, this.pending.result);
          this.acceptedSince.push(this.pending.result.txId);
        }
        this.pending = null;
        return { ok: true };
      case "activityFor": {
        const log = (this.live.activity ?? []) as Array<{ subject: string }>;
        return log.filter((entry) => entry.subject === args.id).slice(-Number(args.n ?? 10)).reverse();
      }
      case "body": {
        const found = (this.live.bodies as Array<[string, string]>).find(([id]) => id === args.id);
        return found ? { text: found[1], tag: "stand-in" } : null;
      }
      case "discard":
        this.pending = null;
        return { ok: true };
      default:
        return { error: { code: "invalid", message: `Unknown method ${method}` } };
    }
  }

  openStored(bytes: Uint8Array | null): unknown {
    this.calls.push("open");
    this.live = bytes === null ? StandInCore.baseline() : (JSON.parse(new TextDecoder().decode(bytes)) as StoreSnapshot);
    this.restorePoint = this.live;
    this.acceptedSince = [];
    return { legacy: false };
  }

  hold(): Uint8Array<ArrayBuffer> {
    this.calls.push("hold");
    this.held = { snapshot: this.live, accepted: this.acceptedSince.length };
    return new TextEncoder().encode(JSON.stringify(this.live));
  }

  prepare(call: OpCall): unknown {
    this.calls.push("prepare");
    this.lastCall = call;
    const next = structuredClone(this.live);
    const recs = next.recs as Rec[];
    let changes: Change[];
    let toast: OpResult["toast"];
    if (call.op === "test.set") {
      const id = call.args.id as string;
      const before = recs.find((rec) => rec.id === id);
      if (before?.value === call.args.value) {
        changes = [];
      } else {
        const after: Rec = { id, type: "note", value: call.args.value };
        if (call.args.slug) after.slug = String(call.args.slug);
        changes = [{ kind: "rec", id, before: before ?? null, after }];
        next.recs = [...recs.filter((rec) => rec.id !== id), after];
      }
      toast = { text: `Set ${String(call.args.value)}`, undo: true, name: String(call.args.value) };
    } else if (call.op === "undo" || call.op === "redo") {
      const undone = this.journal.get(call.args.txId as string);
      if (!undone) return { error: { code: "not-found", message: "Undo is no longer available" } };
      const target = call.op === "undo" ? "before" : "after";
      for (const change of undone.changes) {
        const kept = (next.recs as Rec[]).filter((rec) => rec.id !== change.id);
        next.recs = change[target] ? [...kept, change[target] as Rec] : kept;
      }
      changes = undone.changes;
      const word = call.op === "undo" ? "Undone" : "Redone";
      toast = { text: `${word}: ${undone.toast?.text ?? undone.op}`, undo: false };
    } else {
      return { error: { code: "invalid", message: `Unknown op ${call.op}` } };
    }
    const undoable = call.op === "test.set" && changes.length > 0;
    const result: OpResult = { txId: call.opId, op: call.op, changes, undoable, toast };
    if (changes.length === 0) {
      this.pending = { snapshot: this.live, result };
      return { result, committed: false };
    }
    next.meta = { ...next.meta, rev: Number(next.meta.rev) + 1, writes: Number(next.meta.writes) + 1 };
    this.pending = { snapshot: next, result };
    return { result, committed: true };
  }
}

/** A saved snapshot's JSON text. */
export function savedText(snapshot: Uint8Array): string {
  return new TextDecoder().decode(snapshot);
}
