// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { ToastStack } from "../../src/shell/ToastStack";
import { clearToasts, showToast, toasts } from "../../src/core/toasts";
import { createLocalBackend } from "../../src/core/localBackend";
import { registerBackend } from "../../src/core/backendRegistry";
import { setWriteContext } from "../../src/core/writeContext";
import { UndoHistory } from "../../src/core/undoHistory";
import { dispatch } from "../../src/core/actions";
import { resetFeatureRegistry } from "../../src/shell/featureRegistry";
import { defineBuildFeatures } from "../../src/shell/featureDefinitions";
import { StandInCore } from "../support/standInCore";

let core: StandInCore;
let history: UndoHistory;
let root: HTMLElement;

beforeEach(() => {
  resetFeatureRegistry();
  defineBuildFeatures();
  core = new StandInCore();
  history = new UndoHistory();
  const local = createLocalBackend({ core, kind: "journal", save: async () => {}, loaded: () => {}, changed: () => {} });
  registerBackend(local.backend);
  setWriteContext({ core, history, go: () => {}, currentPath: () => "/notes", deviceName: () => "desk" });
  root = document.createElement("div");
  document.body.append(root);
  render(<ToastStack history={history} />, root);
});

afterEach(() => {
  render(null, root);
  root.remove();
  clearToasts();
});

const buttons = (name: string) => [...root.querySelectorAll("button")].filter((button) => button.textContent === name);

async function settle(): Promise<void> {
  for (let round = 0; round < 5; round += 1) await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

describe("ToastStack", () => {
  it("undoes from a toast's Undo button, which only the newest transaction's toast offers", async () => {
    await act(async () => {
      await dispatch("test.set", { id: "note:a", value: "one" });
      await dispatch("test.set", { id: "note:b", value: "two" });
    });
    expect(buttons("Undo").map((button) => button.disabled)).toEqual([true, false]);
    await act(() => buttons("Undo")[1].click());
    await settle();
    expect(core.records().map((record) => record.id)).toEqual(["note:a"]);
    expect(toasts.value.map((toast) => toast.text)).toEqual(["Set one", "Undone: Set two"]);
    expect(buttons("Undo").map((button) => button.disabled)).toEqual([false]);
  });

  it("runs a toast's action and closes it; Dismiss closes without running", async () => {
    const ran: string[] = [];
    await act(() => {
      showToast("Copied", { action: { label: "Open", run: () => ran.push("open") } });
      showToast("Saved");
    });
    await act(() => buttons("Open")[0].click());
    expect(ran).toEqual(["open"]);
    await act(() => (root.querySelector('[aria-label="Dismiss"]') as HTMLButtonElement).click());
    expect(toasts.value).toEqual([]);
  });
});
