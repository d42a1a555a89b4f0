// The interface routes records (after an undo, for instance) exactly where the core's `routeOf`
// sends them: notes, daily notes, todos, events, folders of both trees and typed pages.
import { beforeAll, describe, expect, it } from "vitest";
import { loadCore, unwrap } from "../../src/core/core";
import { createLocalBackend } from "../../src/core/localBackend";
import { registerBackend } from "../../src/core/backendRegistry";
import { setWriteContext } from "../../src/core/writeContext";
import { dispatch } from "../../src/core/writePath";
import { UndoHistory } from "../../src/core/undoHistory";
import { recordRoute, resetFeatureRegistry, type RecordLike } from "../../src/shell/featureRegistry";
import { defineBuildFeatures } from "../../src/shell/featureDefinitions";
import type { CoreSession } from "../../src/core/writeTypes";

let core: CoreSession;

const CREATED: [string, Record<string, unknown>][] = [
  ["folder.create", { id: "folder:ideas", tree: "notes", title: "Ideas" }],
  ["page.create", { id: "note:plan", type: "note", title: "Plan for spring", folder: "folder:ideas" }],
  ["note.daily", { date: "2026-03-10" }],
  ["page.create", { id: "person:ana", type: "person", title: "Ana Novak" }],
  ["page.create", { id: "project:garden", type: "project", title: "Garden" }],
  ["page.create", { id: "place:cabin", type: "place", title: "Cabin" }],
  ["item.create", { id: "todo:water", title: "Water the plants", facets: { task: { status: "todo", done: null } } }],
];

beforeAll(async () => {
  resetFeatureRegistry();
  defineBuildFeatures();
  core = await loadCore();
  unwrap(core.openStored(null, "journal", true));
  const local = createLocalBackend({ core, kind: "journal", save: async () => {}, loaded: () => {}, changed: () => {} });
  registerBackend(local.backend);
  setWriteContext({ core, history: new UndoHistory(), go: () => {}, currentPath: () => "/notes", deviceName: () => "desk" });
  for (const [op, args] of CREATED) {
    let failure = "";
    const result = await dispatch(op, args, { quiet: true, onError: (error) => (failure = error.message) });
    expect(failure).toBe("");
    expect(result).not.toBeNull();
  }
});

describe("record routes", () => {
  it("agree with the core's for every kind of record", () => {
    const wikiFolders = unwrap(core.call("folders.list", { tree: "wiki" })) as { id: string }[];
    const ids = ["note:plan", "note:2026-03-10", "person:ana", "project:garden", "place:cabin", "todo:water", "folder:ideas", "folder:notes-inbox", wikiFolders[0].id];
    for (const id of ids) {
      const record = unwrap(core.call("record", { id })) as RecordLike;
      expect(record, id).not.toBeNull();
      expect([id, recordRoute(record)]).toEqual([id, unwrap(core.call("routeOf", { id }))]);
    }
  });
});
