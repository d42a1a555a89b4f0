// The shapes that travel between the interface's write path and the core.

/**
 * The core's one entry point: JSON in, JSON out; refusals come back as `{error}`. Snapshots cross
 * it as UTF-8 bytes, never as one JavaScript string: `openStored` reads decrypted stored data,
 * `hold` gives the live store's JSON for storing, and `prepare` can leave the text out.
 */
export interface CoreSession {
  call(method: string, args?: object): unknown;
  prepare(call: OpCall, options?: { text?: boolean }): unknown;
  openStored(bytes: Uint8Array | null, kind: string, currentOnly: boolean): unknown;
  hold(): unknown;
}

export interface Actor {
  who: string;
  device?: string;
}

export interface OpCall {
  opId: string;
  op: string;
  args: Record<string, unknown>;
  at: string;
  actor: Actor;
}

export interface Toast {
  text: string;
  undo: boolean;
  name?: string;
}

/** One change of a transaction: a whole record (null: absent) or a body text (null: none). */
export interface Change {
  kind: "rec" | "body";
  id: string;
  before: unknown;
  after: unknown;
}

export interface OpResult {
  txId: string;
  op: string;
  changes: Change[];
  undoable: boolean;
  toast?: Toast;
  nav?: string;
  [member: string]: unknown;
}

/** What the write path reads of an operation's definition (`OpDef`). */
export interface OpInfo {
  name: string;
  label: string;
  mode: "offline" | "online";
  undoable: boolean;
  ids?: string[];
  protected?: boolean;
}
