// The core's whole-snapshot rules and its live store, as the vault uses them.
import { unwrapAnswer } from "./opError";
import type { SnapshotRules, StoreSnapshot } from "./storeSnapshot";
import type { CoreSession } from "./writeTypes";

export function coreSnapshotRules(core: CoreSession): SnapshotRules {
  return {
    validateSnapshot(snapshot) {
      unwrapAnswer(core.call("validateSnapshot", { snapshot }));
    },
    baselineSnapshot: () => unwrapAnswer<StoreSnapshot>(core.call("baselineSnapshot", {})),
  };
}

/** Opens decrypted stored data in the core, and gives the baseline's bytes for a new vault. */
export function coreLiveStore(core: CoreSession, kind: string) {
  return {
    openStored(bytes: Uint8Array | null, legacyChecked: boolean) {
      const answer = unwrapAnswer<{ legacy: boolean; opened?: boolean }>(core.openStored(bytes, kind, !legacyChecked));
      return { legacy: answer.legacy, opened: answer.opened ?? true };
    },
    baselineBytes: () => new TextEncoder().encode(JSON.stringify(coreSnapshotRules(core).baselineSnapshot())),
  };
}
