// The core's whole-snapshot rules, as the vault uses them.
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
