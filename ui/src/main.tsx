import { render } from "preact";
import "./shell/fonts.css";
import "./shell/titlebar.css";
import "./shell/app.css";
import { App } from "./shell/App";
import { ShellController } from "./shell/shellController";
import { onWritePathLoadFailure } from "./core/actions";
import { recoverFromChunkFailure } from "./shell/chunkRecovery";
import { defineBuildFeatures } from "./shell/featureDefinitions";
import { registerInterfaceFeatures } from "./shell/interfaceFeatures";
import { interfaceRegistry } from "./shell/interfaceRegistry";

defineBuildFeatures();
registerInterfaceFeatures(interfaceRegistry);
onWritePathLoadFailure(recoverFromChunkFailure);
// The core is large; loading it apart lets the opening screen show at once.
const loadCore = () =>
  import("./core/core").then(
    (core) => core.loadCore(),
    (error: unknown) => {
      recoverFromChunkFailure();
      throw error;
    },
  );
const shell = new ShellController({ loadCore, reload: () => location.reload() });
render(<App shell={shell} />, document.getElementById("app")!);
void shell.start();
