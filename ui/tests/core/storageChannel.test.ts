import { describe, expect, it } from "vitest";
import { createLocalBackend } from "../../src/core/localBackend";
import { currentStorageChannel } from "../../src/core/storageChannel";
import { savedText, StandInCore } from "../support/standInCore";

const entry = (subject: string, text: string) => ({ verb: "edited", subject, text, tx: text, at: "2024-05-01T10:00:00", actor: "ravik@mac" });

function backendWithActivity() {
  const saved: string[] = [];
  const snapshot = {
    ...StandInCore.baseline(),
    bodies: [["note:a", "Hello"]],
    activity: [entry("note:a", "1"), entry("note:b", "2"), entry("note:a", "3"), entry("note:a", "4")],
  };
  const core = new StandInCore();
  core.openStored(new TextEncoder().encode(JSON.stringify(snapshot)));
  const local = createLocalBackend({ core, kind: "journal", save: async (bytes) => void saved.push(savedText(bytes)), loaded: () => {}, changed: () => {} });
  return { local, saved };
}

describe("the storage channel", () => {
  it("is current from init until the backend closes", () => {
    const { local } = backendWithActivity();
    expect(local.backend.init()).toEqual({ activity: { count: 4 } });
    const channel = currentStorageChannel();
    expect(channel).toMatchObject({ name: "kelda-encrypted", kind: "memory", sealed: true });
    local.close();
    expect(currentStorageChannel()).toBeNull();
  });

  it("lists a subject's newest activity first and keeps its media and values to itself", () => {
    const { local } = backendWithActivity();
    local.backend.init();
    const channel = currentStorageChannel()!;
    expect(channel.activityFor("note:a", 2).map((item) => item.text)).toEqual(["4", "3"]);
    expect(channel.getValue("anything")).toBeUndefined();
    expect(channel.media.list()).toEqual([]);
    expect(() => channel.media.put("x", "data")).toThrow("This action is unavailable in this local app");
    expect(() => channel.clear()).toThrow("This action is unavailable in this local app");
    expect(() => channel.useStorage({})).toThrow("Encrypted storage is fixed");
  });

  it("persists meta fields laid over the snapshot's meta", async () => {
    const { local, saved } = backendWithActivity();
    local.backend.init();
    await currentStorageChannel()!.setMeta({ note: "kept" });
    expect(JSON.parse(saved[0]).meta).toEqual({ rev: 0, writes: 0, note: "kept" });
    expect(currentStorageChannel()!.getMeta()).toEqual({ rev: 0, writes: 0, note: "kept" });
  });
});

describe("the backend's reads", () => {
  it("gives a body's text, or the empty text, and a record's activity newest first", () => {
    const { local } = backendWithActivity();
    expect(local.backend.loadBody("note:a")).toBe("Hello");
    expect(local.backend.loadBody("note:none")).toBe("");
    expect(local.backend.activity("note:a").map((item) => item.text)).toEqual(["4", "3", "1"]);
  });
});
