// Applying a schedule to a todo through the calls the core names, with the real core.
import { beforeEach, describe, expect, it } from "vitest";
import { appState } from "../../src/core/appState";
import { loadCore, unwrap } from "../../src/core/core";
import { ask } from "../../src/core/coreQuery";
import { createLocalBackend } from "../../src/core/localBackend";
import { registerBackend } from "../../src/core/backendRegistry";
import { clearToasts, toasts } from "../../src/core/toasts";
import { setWriteContext } from "../../src/core/writeContext";
import { dispatch } from "../../src/core/writePath";
import { UndoHistory } from "../../src/core/undoHistory";
import { applySchedule } from "../../src/todos/applySchedule";

async function todoCalled(text: string): Promise<string> {
  const core = await loadCore();
  unwrap(core.openStored(null, "journal", true));
  const local = createLocalBackend({ core, kind: "journal", save: async () => {}, loaded: () => {}, changed: () => {} });
  registerBackend(local.backend);
  setWriteContext({ core, history: new UndoHistory(), go: () => {}, currentPath: () => "/todos", deviceName: () => "desk" });
  appState.now.value = "2026-03-10T09:00:00";
  appState.today.value = "2026-03-10";
  const result = await dispatch("todo.add", { text }, { quiet: true });
  return result!.changes.find((change) => change.kind === "rec")!.id;
}

const view = (id: string) => ask<Record<string, unknown>>("todos.view", { id });

describe("applying a schedule", () => {
  beforeEach(() => clearToasts());

  it("plans, reminds and repeats in one go, with only the plan announced", async () => {
    const id = await todoCalled("Call Alex");
    expect(await applySchedule(id, { day: "2026-03-12", time: "17:00", reminder: { offset: -60 }, repeat: "weekly" })).toBeNull();
    expect(view(id)).toMatchObject({ day: "2026-03-12", time: "17:00", reminder: { offset: -60 }, repeat: "weekly" });
    expect(toasts.value).toHaveLength(1);
  });

  it("unplans a todo whose new schedule has no day", async () => {
    const id = await todoCalled("Water plants fri");
    expect(view(id).day).toBeDefined();
    expect(await applySchedule(id, {})).toBeNull();
    expect(view(id).day).toBeUndefined();
  });

  it("stops at the first refusal and says why", async () => {
    const id = await todoCalled("Pay rent");
    const refusal = await applySchedule(id, { day: "2026-02-30", reminder: { offset: 0 } });
    expect(refusal).toMatchObject({ message: "Pick a day", field: "day" });
    expect(view(id).day).toBeUndefined();
    expect(view(id).reminder).toBeUndefined();
  });
});
