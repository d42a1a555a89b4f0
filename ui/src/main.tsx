import { render } from "preact";
import "./shell/fonts.css";
import "./shell/titlebar.css";
import "./shell/app.css";
import { App } from "./shell/App";
import { ShellController } from "./shell/shellController";
import { loadCore } from "./core/core";
import { onWritePathLoadFailure } from "./core/actions";
import { recoverFromChunkFailure } from "./shell/chunkRecovery";
import { defineBuildFeatures } from "./shell/featureDefinitions";
import { registerInterfaceFeatures } from "./shell/interfaceFeatures";
import { interfaceRegistry } from "./shell/interfaceRegistry";

defineBuildFeatures();
registerInterfaceFeatures(interfaceRegistry);
onWritePathLoadFailure(recoverFromChunkFailure);
const shell = new ShellController({ loadCore, reload: () => location.reload() });
render(<App shell={shell} />, document.getElementById("app")!);
void shell.start();
