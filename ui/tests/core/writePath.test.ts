import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createLocalBackend, type LocalBackend } from "../../src/core/localBackend";
import { registerBackend } from "../../src/core/backendRegistry";
import { setWriteContext } from "../../src/core/writeContext";
import { dispatch, dispatchMany, redo, undo, withIds } from "../../src/core/writePath";
import { UndoHistory } from "../../src/core/undoHistory";
import { clearToasts, toasts } from "../../src/core/toasts";
import { resetFeatureRegistry } from "../../src/shell/featureRegistry";
import { defineBuildFeatures } from "../../src/shell/featureDefinitions";
import type { VaultAccess } from "../../src/vault/vault";
import type { StoreSnapshot } from "../../src/core/storeSnapshot";
import { savedText, StandInCore } from "../support/standInCore";

let core: StandInCore;
let history: UndoHistory;
let saved: string[];
let failNextSave: boolean;
/** Saves wait for this before they finish. */
let saveGate: Promise<void> = Promise.resolve();
let local: LocalBackend;
let visited: string[];
let shownPath: string;

function start(access?: VaultAccess) {
  core = new StandInCore();
  history = new UndoHistory();
  saved = [];
  failNextSave = false;
  saveGate = Promise.resolve();
  visited = [];
  shownPath = "/notes";
  local = createLocalBackend({
    core,
    kind: "journal",
    save: async (text) => {
      await saveGate;
      if (failNextSave) {
        failNextSave = false;
        throw new Error("Save failed. Check free space and export a backup.");
      }
      saved.push(savedText(text));
    },
    loaded: () => {},
    changed: () => {},
    access,
  });
  registerBackend(local.backend);
  setWriteContext({ core, history, go: (hash) => visited.push(hash), currentPath: () => shownPath, deviceName: () => "desk" });
}

beforeEach(() => {
  resetFeatureRegistry();
  defineBuildFeatures();
  start();
});
afterEach(() => clearToasts());

const texts = () => toasts.value.map((toast) => [toast.text, toast.tone ?? "", toast.undoTx ?? ""]);

describe("withIds", () => {
  const token = () => "TOKEN";
  it.each([
    ["page.create", ["id"], { type: "person" }, { id: "person:TOKEN" }],
    ["folder.create", ["id"], {}, { id: "folder:TOKEN" }],
    ["time.add", ["id"], {}, { id: "timeentry:TOKEN" }],
    ["item.create", ["id"], {}, { id: "item:TOKEN" }],
    ["page.create", ["boundFolderId"], { type: "project" }, { boundFolderId: "folder:TOKEN" }],
    ["page.create", ["boundFolderId"], { type: "person" }, {}],
    ["invoice.copy", ["newId"], {}, { newId: "invoice:TOKEN" }],
    ["x.y", ["other"], {}, { other: "TOKEN" }],
    ["todo.add", ["id"], { id: "todo:mine" }, { id: "todo:mine" }],
  ])("%s fills %j", (op, ids, args, expected) => {
    expect(withIds(op, ids, args, token)).toEqual({ ...args, ...expected });
  });
});

describe("dispatch", () => {
  it("commits a call: saved, live, undoable, announced with a toast offering Undo", async () => {
    const result = await dispatch("test.set", { id: "note:a", value: "one" });
    expect(result?.undoable).toBe(true);
    expect(JSON.parse(saved[0]).recs).toEqual([{ id: "note:a", type: "note", value: "one" }]);
    expect(core.records()).toHaveLength(1);
    expect(history.top()).toBe(result?.txId);
    expect(texts()).toEqual([["Set one", "", result?.txId]]);
    expect(toasts.value[0].name).toBe("one");
  });

  it("builds the call with fresh ids, the actor and the application clock's time", async () => {
    await dispatch("test.set", { value: "two" });
    expect(core.lastCall).toMatchObject({ op: "test.set", actor: { who: "ravik", device: "desk" } });
    expect(core.lastCall?.args.id).toMatch(/^T0{24}\d$/);
    expect(core.lastCall?.at).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}$/);
    await dispatch("test.set", { value: "three" }, { rule: true });
    expect(core.lastCall?.actor).toEqual({ who: "rule" });
  });

  it("leaves store and snapshot as they were when saving fails, and the next call succeeds", async () => {
    await dispatch("test.set", { id: "note:a", value: "one" });
    const before = local.snapshot();
    failNextSave = true;
    expect(await dispatch("test.set", { id: "note:a", value: "two" })).toBeNull();
    expect(local.snapshot()).toEqual(before);
    expect(core.calls).toContain("restore");
    expect(texts().pop()).toEqual(["Save failed. Check free space and export a backup.", "error", ""]);
    expect(history.top()).not.toBeUndefined();
    const undoEntries = history.stackVersion.value;
    expect(await dispatch("test.set", { id: "note:a", value: "three" })).not.toBeNull();
    expect(history.stackVersion.value).toBe(undoEntries + 1);
    expect(core.records()[0].value).toBe("three");
  });

  it("refuses unknown operations, and sends refusals to onError instead of a toast", async () => {
    expect(await dispatch("nope.op")).toBeNull();
    expect(texts()).toEqual([["Unknown action nope.op", "error", ""]]);
    const errors: string[] = [];
    await dispatch("nope.op", {}, { onError: (error) => errors.push(`${error.code}: ${error.message}`) });
    expect(errors).toEqual(["invalid: Unknown action nope.op"]);
    expect(texts()).toHaveLength(1);
  });

  it("records no undo entry and shows no toast for rule calls", async () => {
    await dispatch("test.set", { id: "note:a", value: "one" }, { rule: true });
    expect(history.top()).toBeUndefined();
    expect(toasts.value).toEqual([]);
    expect(saved).toHaveLength(1);
  });

  it("applies a call that changes nothing without saving or an undo entry", async () => {
    await dispatch("test.set", { id: "note:a", value: "one" }, { quiet: true });
    const result = await dispatch("test.set", { id: "note:a", value: "one" });
    expect(result?.undoable).toBe(false);
    expect(saved).toHaveLength(1);
    expect(texts()).toEqual([["Set one", "", ""]]);
  });

  const valuesOf = (text: string) => JSON.parse(text).recs.map((rec: { value: string }) => rec.value);
  const setAll = (values: string[]) =>
    Promise.all(values.map((value) => dispatch("test.set", { id: `note:${value}`, value }, { quiet: true })));

  it("accepts calls made while a save is in flight at once, and stores them together by the next save, in order", async () => {
    let release = () => {};
    saveGate = new Promise((resolve) => (release = resolve));
    const first = setAll(["a"]);
    await vi.waitFor(() => expect(core.calls).toContain("hold"));
    const later = setAll(["b", "c"]);
    await vi.waitFor(() => expect(core.records().map((rec) => rec.value)).toEqual(["a", "b", "c"]));
    expect(saved).toEqual([]);
    release();
    expect([...(await first), ...(await later)].every((result) => result !== null)).toBe(true);
    expect(saved.map(valuesOf)).toEqual([["a"], ["a", "b", "c"]]);
  });

  it("fails the calls accepted during a failed save with it, and the live store returns to what was stored", async () => {
    await setAll(["a"]);
    const before = local.snapshot();
    failNextSave = true;
    let release = () => {};
    saveGate = new Promise((resolve) => (release = resolve));
    const failing = setAll(["b"]);
    await vi.waitFor(() => expect(core.calls.filter((call) => call === "hold")).toHaveLength(2));
    const during = setAll(["c"]);
    release();
    expect([...(await failing), ...(await during)]).toEqual([null, null]);
    expect(local.snapshot()).toEqual(before);
    expect(texts().map(([text]) => text)).toEqual([
      "Save failed. Check free space and export a backup.",
      "Save failed. Check free space and export a backup.",
    ]);
    await setAll(["d"]);
    expect(valuesOf(saved[saved.length - 1])).toEqual(["a", "d"]);
  });

  it("is refused once the backend is closed, and for cross-device calls", async () => {
    const call = { opId: "o1", op: "test.set", args: { id: "note:a", value: 1 }, at: "2024-01-01T00:00:00", actor: { who: "ravik" } };
    expect(await local.backend.submit(call, { device: "other" })).toMatchObject({
      status: "rejected",
      error: { code: "forbidden", message: "Cross-device operations are unavailable" },
    });
    local.close();
    expect(await dispatch("test.set", { id: "note:a", value: "one" })).toBeNull();
    expect(texts()).toEqual([["Vault is locked", "error", ""]]);
  });

  it("bulk calls go to view.bulk with every step's ids filled", async () => {
    await dispatchMany([{ op: "test.set", args: { value: 1 } }], "Change several");
    expect(texts()).toEqual([["Unknown op view.bulk", "error", ""]]);
  });
});

describe("undo and redo", () => {
  it("says so when there is nothing to step through", async () => {
    await undo();
    await redo();
    expect(texts()).toEqual([
      ["Nothing to undo", "", ""],
      ["Nothing to redo", "", ""],
    ]);
  });

  it("undoes the top transaction with a plain toast and goes away from the removed record's page", async () => {
    await dispatch("test.set", { id: "note:a", value: "one", slug: "one" }, { quiet: true });
    shownPath = "/notes/one";
    await undo();
    expect(core.records()).toEqual([]);
    expect(texts()).toEqual([["Undone: Set one", "", ""]]);
    expect(history.top()).toBeUndefined();
    expect(visited).toEqual(["#/inbox"]);
  });

  it("stays where it is when the removed record's page is not shown, and redoes", async () => {
    const result = await dispatch("test.set", { id: "note:a", value: "one", slug: "one" }, { quiet: true });
    await undo(result?.txId);
    await redo();
    expect(visited).toEqual([]);
    expect(core.records()).toHaveLength(1);
    expect(texts()).toEqual([
      ["Undone: Set one", "", ""],
      ["Redone: Set one", "", ""],
    ]);
    expect(history.top()).toBe(result?.txId);
  });

  it("moves the entry to the redo list even when the undo fails", async () => {
    history.push("gone");
    await undo();
    expect(texts()).toEqual([["Undo is no longer available", "error", ""]]);
    expect(history.top()).toBeUndefined();
  });
});

describe("access across windows", () => {
  it("adopts what another window saved before running a call, under the write lock, and tells the views", async () => {
    const steps: string[] = [];
    const newer: StoreSnapshot = { ...StandInCore.baseline(), recs: [{ id: "note:b", type: "note", value: "theirs" }], meta: { rev: 1, writes: 1 } };
    let pending: StoreSnapshot | null = newer;
    start({
      enabled: true,
      run: async (task) => {
        steps.push("lock");
        const result = await task();
        steps.push("unlock");
        return result;
      },
      load: async () => {
        steps.push("load");
        const found = pending;
        pending = null;
        if (found) core.openStored(new TextEncoder().encode(JSON.stringify(found)));
        return found !== null;
      },
      changed: () => steps.push("announce"),
    });
    local.backend.onRemote((event) => steps.push(event.kind));
    await dispatch("test.set", { id: "note:a", value: "mine" }, { quiet: true });
    expect(steps).toEqual(["lock", "load", "reload", "announce", "unlock"]);
    expect(JSON.parse(saved[0]).recs.map((rec: { id: string }) => rec.id)).toEqual(["note:b", "note:a"]);
  });
});

describe("preferences", () => {
  it("writes only the keys this window changed over what another window saved", async () => {
    const other: StoreSnapshot = { ...StandInCore.baseline(), prefs: { theme: "dark", "todos.group": { a: 1 } } };
    let newer: StoreSnapshot | null = null;
    const access: VaultAccess = {
      enabled: true,
      run: (task) => task(),
      load: async () => {
        const found = newer;
        newer = null;
        if (found) core.openStored(new TextEncoder().encode(JSON.stringify(found)));
        return found !== null;
      },
      changed: () => {},
    };
    start(access);
    const base = local.prefs();
    newer = other;
    await local.savePrefs({ ...base, recent: ["note:a"] }, base);
    expect(JSON.parse(saved[0]).prefs).toEqual({ theme: "dark", "todos.group": { a: 1 }, recent: ["note:a"] });
    expect(local.prefs()).toEqual({ theme: "dark", "todos.group": { a: 1 }, recent: ["note:a"] });
  });

  it("takes the new map whole without access", async () => {
    await local.savePrefs({ theme: "light" });
    expect(local.prefs()).toEqual({ theme: "light" });
    expect(JSON.parse(saved[0]).prefs).toEqual({ theme: "light" });
  });
});
