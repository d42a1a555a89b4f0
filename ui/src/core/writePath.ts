// The write path: a view's call becomes an `OpCall` with fresh ids, the application clock's time
// and the actor; the backend commits it; the result comes back as a new store version, an undo
// entry, a toast and perhaps a navigation. Undo and redo are user commands on top of it.
import { storeChanged } from "./appState";
import { readClock } from "./applicationClock";
import { currentBackend } from "./backendRegistry";
import { newToken, opInfo } from "./coreServices";
import { asOpError, OpError } from "./opError";
import { showToast } from "./toasts";
import { writeContext } from "./writeContext";
import type { Actor, Change, OpCall, OpResult } from "./writeTypes";
import { recordRoute, type RecordLike } from "../shell/featureRegistry";

export interface DispatchOptions {
  onError?: (error: OpError) => void;
  quiet?: boolean;
  nav?: boolean;
  rule?: boolean;
  actor?: Actor;
  reason?: string;
}

export interface Step {
  op: string;
  args: Record<string, unknown>;
}

const ID_PREFIXES: Record<string, string> = {
  "folder.create": "folder:",
  "todo.add": "todo:",
  "item.create": "item:",
  "note.meeting": "note:",
  "event.create": "event:",
  "proposal.create": "proposal:",
  "invoice.draft": "invoice:",
  "bill.create": "bill:",
  "stay.create": "stay:",
  "time.start": "timeentry:",
  "time.add": "timeentry:",
};

function freshId(op: string, name: string, args: Record<string, unknown>, token: string): string | undefined {
  switch (name) {
    case "id":
      return op === "page.create" ? `${String(args.type)}:${token}` : `${ID_PREFIXES[op] ?? ""}${token}`;
    case "boundFolderId":
      return args.type === "place" || args.type === "project" ? `folder:${token}` : undefined;
    case "newId":
      return `invoice:${token}`;
    default:
      return token;
  }
}

/** Fills every id argument of the operation that the caller left out. */
export function withIds(
  op: string,
  idArgs: readonly string[],
  args: Record<string, unknown>,
  token: () => string = () => newToken(writeContext().core),
): Record<string, unknown> {
  const filled = { ...args };
  for (const name of idArgs) {
    if (filled[name] !== undefined) continue;
    const value = freshId(op, name, filled, token());
    if (value !== undefined) filled[name] = value;
  }
  return filled;
}

function requireOp(op: string) {
  const info = opInfo(writeContext().core, op);
  if (info === null) throw new OpError("invalid", `Unknown action ${op}`);
  return info;
}

function report(error: OpError, options: DispatchOptions): void {
  if (options.onError) options.onError(error);
  else showToast(error.message, { tone: "error" });
}

export async function dispatch(op: string, args: Record<string, unknown> = {}, options: DispatchOptions = {}): Promise<OpResult | null> {
  const { core, history, go, deviceName } = writeContext();
  let call: OpCall;
  try {
    const info = requireOp(op);
    const filled = withIds(op, info.ids ?? [], args);
    if (info.protected && !(await currentBackend().stepUp(options.reason ?? info.label))) return null;
    const actor: Actor = options.rule ? { who: "rule" } : options.actor ?? { who: "ravik", device: deviceName() };
    call = { opId: newToken(core), op, args: filled, at: readClock().iso, actor };
  } catch (error) {
    report(asOpError(error), options);
    return null;
  }
  const outcome = await currentBackend()
    .submit(call)
    .catch((error: unknown) => ({ status: "rejected" as const, error: asOpError(error) }));
  if (outcome.status === "rejected") {
    report(outcome.error, options);
    return null;
  }
  const result = outcome.result;
  storeChanged();
  if (options.rule) return result;
  if (result.undoable) history.push(result.txId);
  if (!options.quiet && result.toast) {
    const offersUndo = result.undoable && result.toast.undo;
    showToast(result.toast.text, { name: result.toast.name, undoTx: offersUndo ? result.txId : undefined });
  }
  if (options.nav && result.nav) go(result.nav);
  return result;
}

/** Runs several operations as one undoable change. */
export async function dispatchMany(steps: Step[], label: string, options: DispatchOptions = {}): Promise<OpResult | null> {
  let filled: Step[];
  let online = false;
  try {
    filled = steps.map((step) => {
      const info = requireOp(step.op);
      online ||= info.mode === "online";
      return { op: step.op, args: withIds(step.op, info.ids ?? [], step.args) };
    });
  } catch (error) {
    report(asOpError(error), options);
    return null;
  }
  return dispatch(online ? "view.bulkOnline" : "view.bulk", { steps: filled, label }, options);
}

function recordOf(value: unknown): RecordLike | null {
  return typeof value === "object" && value !== null && "id" in value && "type" in value ? (value as RecordLike) : null;
}

/** Where to go when a record the user is looking at was removed by an undo. */
function parentLocation(record: RecordLike): string {
  const folder = record.folder ?? (record.body as { folder?: unknown } | undefined)?.folder;
  if (record.type === "folder") return "#/notes";
  if (typeof folder === "string") return "#/notes";
  if (record.type === "person" || record.type === "org") return "#/people";
  if (record.type === "invoice") return "#/invoices";
  if (record.body) return "#/notes";
  if (record.task) return "#/todos";
  if (record.time) return "#/calendar";
  if (record.type === "topic" || record.type === "project") return "#/wiki";
  return "#/inbox";
}

function navigateAfterUndo(undone: OpResult): void {
  const { go, currentPath } = writeContext();
  const records = undone.changes.filter((change: Change) => change.kind === "rec");
  const restored = records.find((change) => change.after === null && recordOf(change.before) !== null);
  if (restored) {
    go(recordRoute(recordOf(restored.before) as RecordLike));
    return;
  }
  const created = records
    .filter((change) => change.before === null)
    .map((change) => recordOf(change.after))
    .filter((record): record is RecordLike => record !== null);
  if (created.length === 0) {
    if (undone.nav) go(undone.nav);
    return;
  }
  const pages = created.map((record) => recordRoute(record));
  const shownIndex = pages.indexOf(`#${currentPath()}`);
  if (shownIndex >= 0) go(parentLocation(created[shownIndex]));
  else if (undone.nav && !pages.includes(undone.nav)) go(undone.nav);
}

export async function undo(txId?: string): Promise<void> {
  const { history } = writeContext();
  const tx = txId ?? history.top();
  if (tx === undefined) {
    showToast("Nothing to undo");
    return;
  }
  if (txId !== undefined) history.takeTo(txId);
  else history.popUndo();
  const undone = currentBackend().journal(tx);
  const result = await dispatch("undo", { txId: tx }, { quiet: true });
  if (!result) return;
  if (result.toast) showToast(result.toast.text);
  if (undone) navigateAfterUndo(undone);
}

export async function redo(): Promise<void> {
  const { history } = writeContext();
  const tx = history.popRedo();
  if (tx === undefined) {
    showToast("Nothing to redo");
    return;
  }
  const result = await dispatch("redo", { txId: tx }, { quiet: true });
  if (result?.toast) showToast(result.toast.text);
}
