import { render } from "preact";
import "./shell/fonts.css";
import "./shell/titlebar.css";
import "./shell/app.css";
import { App } from "./shell/App";

render(<App />, document.getElementById("app")!);
