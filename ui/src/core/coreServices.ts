// The few core helpers the write path asks for besides the session methods: an operation's
// definition and fresh record tokens.
import { unwrapAnswer } from "./opError";
import type { CoreSession, OpInfo } from "./writeTypes";

/** The definition of a registered operation, or null for an unknown name. */
export function opInfo(core: CoreSession, op: string): OpInfo | null {
  return unwrapAnswer<OpInfo | null>(core.call("opDef", { op }));
}

/** A fresh 26-character record token. */
export function newToken(core: CoreSession): string {
  return unwrapAnswer<string>(core.call("makeId", {}));
}
