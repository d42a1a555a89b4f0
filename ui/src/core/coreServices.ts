// The few core helpers the write path asks for besides the session methods: an operation's
// definition and fresh record tokens.
import { unwrapAnswer } from "./opError";
import type { CoreSession, OpInfo } from "./writeTypes";

/** The definition of a registered operation, or null for an unknown name. */
export function opInfo(core: CoreSession, op: string): OpInfo | null {
  return unwrapAnswer<OpInfo | null>(core.call("opDef", { name: op }));
}

/** A fresh record token (the part of a new id after its type). */
export function newToken(core: CoreSession): string {
  const id = unwrapAnswer<string>(core.call("makeId", { prefix: "token" }));
  return id.slice(id.indexOf(":") + 1);
}
