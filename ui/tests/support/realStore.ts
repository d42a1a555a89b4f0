// A fresh store in the real WebAssembly core, reached through the write path as the interface
// reaches it (nothing is stored anywhere).
import { loadCore, unwrap } from "../../src/core/core";
import { createLocalBackend } from "../../src/core/localBackend";
import { registerBackend } from "../../src/core/backendRegistry";
import { setWriteContext } from "../../src/core/writeContext";
import { UndoHistory } from "../../src/core/undoHistory";
import { resetFeatureRegistry } from "../../src/shell/featureRegistry";
import { defineBuildFeatures } from "../../src/shell/featureDefinitions";

/** Opens an empty journal store; `go` records where the interface navigated. */
export async function startRealStore(): Promise<{ went: string[] }> {
  resetFeatureRegistry();
  defineBuildFeatures();
  const core = await loadCore();
  unwrap(core.openStored(null, "journal", true));
  const local = createLocalBackend({ core, kind: "journal", save: async () => {}, loaded: () => {}, changed: () => {} });
  registerBackend(local.backend);
  const went: string[] = [];
  setWriteContext({ core, history: new UndoHistory(), go: (hash) => void went.push(hash), currentPath: () => "/notes", deviceName: () => "desk" });
  return { went };
}
