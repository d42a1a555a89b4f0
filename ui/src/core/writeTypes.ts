// The shapes that travel between the interface's write path and the core.

/**
 * The core's one entry point: JSON in, JSON out; refusals come back as `{error}`. `prepare`
 * hands the new snapshot's text over without a JSON round trip.
 */
export interface CoreSession {
  call(method: string, args?: object): unknown;
  prepare(call: OpCall): unknown;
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

export interface RecordChange {
  id: string;
  before?: unknown;
  after?: unknown;
  body?: boolean;
}

export interface OpResult {
  txId: string;
  op: string;
  changes: RecordChange[];
  undoable: boolean;
  toast?: Toast;
  nav?: string;
  [member: string]: unknown;
}

/** What the write path needs to know of an operation's definition. */
export interface OpInfo {
  op: string;
  label: string;
  ids: string[];
  protected: boolean;
  mode: "offline" | "online";
}
