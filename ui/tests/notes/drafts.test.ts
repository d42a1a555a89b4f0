// Text drafts against the real core through the write path: accepted saves move the base, a save
// from an older text is refused and keeps the draft.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { loadCore, unwrap } from "../../src/core/core";
import { createLocalBackend } from "../../src/core/localBackend";
import { registerBackend } from "../../src/core/backendRegistry";
import { setWriteContext } from "../../src/core/writeContext";
import { dispatch } from "../../src/core/writePath";
import { UndoHistory } from "../../src/core/undoHistory";
import { resetFeatureRegistry } from "../../src/shell/featureRegistry";
import { defineBuildFeatures } from "../../src/shell/featureDefinitions";
import { flushDrafts, isDirty, openDraft, recordEdit, releaseDraft, saveDraft, storedText, storeUpdate } from "../../src/notes/drafts";
import { journal } from "../../src/notes/journalCore";

let entryId = "";
/** While set, storing waits for it: a save's answer arrives late. */
let storing: Promise<void> | null = null;

async function startWithEntry(): Promise<void> {
  const core = await loadCore();
  unwrap(core.openStored(null, "journal", true));
  const local = createLocalBackend({
    core,
    kind: "journal",
    save: async () => {
      await storing;
    },
    loaded: () => {},
    changed: () => {},
  });
  registerBackend(local.backend);
  setWriteContext({ core, history: new UndoHistory(), go: () => {}, currentPath: () => "/notes", deviceName: () => "desk" });
  entryId = `note:${crypto.randomUUID()}`;
  const planned = journal.newEntry({ date: "2026-03-10" });
  const created = await dispatch("product.record.create", { id: entryId, title: planned.title, body: "First", details: planned.details });
  expect(created).not.toBeNull();
}

/** Another window's save: the store's text moves on without this draft. */
async function savedElsewhere(text: string): Promise<void> {
  const stored = journal.entry(entryId);
  expect(await dispatch("body.set", { id: entryId, body: text, base: stored.etag }, { quiet: true })).not.toBeNull();
}

describe("text drafts", () => {
  beforeEach(async () => {
    resetFeatureRegistry();
    defineBuildFeatures();
    await startWithEntry();
  });

  it("saves an edit and takes the saved text's tag as its base", async () => {
    const stored = journal.entry(entryId);
    const { draft, lease } = openDraft(entryId, stored.text, stored.etag);
    recordEdit(draft, "First, then more");
    expect(isDirty(draft)).toBe(true);
    expect(await saveDraft(draft, lease, true)).toBe(true);
    expect(journal.entry(entryId).text).toBe("First, then more");
    expect(draft.base).toBe(journal.entry(entryId).etag);
    releaseDraft(draft, lease);
  });

  it("refuses a save made from an older text and keeps the draft", async () => {
    const stored = journal.entry(entryId);
    const { draft, lease } = openDraft(entryId, stored.text, stored.etag);
    await savedElsewhere("Changed in another window");
    recordEdit(draft, "My own words");
    expect(await saveDraft(draft, lease, false)).toBe(false);
    expect(draft.error).toBe("This note changed while you were editing. Your draft is still available.");
    expect(draft.body).toBe("My own words");
    expect(journal.entry(entryId).text).toBe("Changed in another window");
    expect(await flushDrafts()).toBe("This note changed while you were editing. Your draft is still available.");

    // Reopening the note in this window offers the unsaved text again.
    const reopened = openDraft(entryId, "Changed in another window", journal.entry(entryId).etag);
    expect(reopened.recovered).toBe(true);
    expect(reopened.draft.body).toBe("My own words");
    // The first editor lost its lease to the reopened one and saves nothing any more.
    expect(await saveDraft(draft, lease, false)).toBe(false);
    releaseDraft(reopened.draft, reopened.lease);
  });

  it("leaves an autosave to the next one when the text changed while it waited", async () => {
    const stored = journal.entry(entryId);
    const { draft, lease } = openDraft(entryId, stored.text, stored.etag);
    recordEdit(draft, "One");
    const first = saveDraft(draft, lease, true);
    const second = saveDraft(draft, lease, true);
    recordEdit(draft, "One two");
    // Both report that text is still unsaved; only the first one sent anything.
    expect(await first).toBe(false);
    expect(await second).toBe(false);
    expect(journal.entry(entryId).text).toBe("One");
    expect(isDirty(draft)).toBe(true);
    expect(await saveDraft(draft, lease, true)).toBe(true);
    expect(journal.entry(entryId).text).toBe("One two");
    releaseDraft(draft, lease);
  });

  // What an open editor does with the store's text: `shown` is what the editor shows, `typed` the
  // draft's unsaved edit, `elsewhere` a change stored without this draft.
  const storeCases = [
    { name: "own saves only", saved: ["One", "One two"], want: { kind: "none" }, body: "One two" },
    { name: "changed elsewhere, nothing unsaved", elsewhere: "Theirs", want: { kind: "show", text: "Theirs" }, body: "Theirs" },
    { name: "changed elsewhere, unsaved text", typed: "Mine", elsewhere: "Theirs", want: { kind: "conflict", theirs: "Theirs" }, body: "Mine" },
    { name: "changed elsewhere, the editor shows more than the draft", shown: "First!", elsewhere: "Theirs", want: { kind: "conflict", theirs: "Theirs" }, body: "First" },
    { name: "changed elsewhere to the draft's own text", typed: "Same", elsewhere: "Same", want: { kind: "none" }, body: "Same" },
  ];
  for (const { name, saved = [], typed, elsewhere, shown, want, body } of storeCases) {
    it(`gives an open editor the stored text only when nothing is unsaved: ${name}`, async () => {
      const stored = journal.entry(entryId);
      const { draft, lease } = openDraft(entryId, stored.text, stored.etag);
      for (const text of saved) {
        recordEdit(draft, text);
        expect(await saveDraft(draft, lease, true)).toBe(true);
      }
      if (typed !== undefined) recordEdit(draft, typed);
      if (elsewhere !== undefined) await savedElsewhere(elsewhere);
      const update = storeUpdate(draft, shown ?? draft.body);
      expect(update).toMatchObject(want);
      expect(draft.body).toBe(body);
      // Whatever the editor ends up showing is what the draft holds or keeps as unsaved.
      if (update.kind !== "conflict") expect(storeUpdate(draft, draft.body)).toEqual({ kind: "none" });
      releaseDraft(draft, lease);
    });
  }

  it("keeps typing done while a save's answer is late, when the store already holds the sent text", async () => {
    const stored = journal.entry(entryId);
    const { draft, lease } = openDraft(entryId, stored.text, stored.etag);
    let answer = () => {};
    storing = new Promise((resolve) => (answer = resolve));
    recordEdit(draft, "See [[2026-");
    const saving = saveDraft(draft, lease, true);
    await vi.waitFor(() => expect(storedText(entryId)?.text).toBe("See [[2026-"));
    recordEdit(draft, "See [[2026-03-10]]");
    expect(storeUpdate(draft, draft.body)).toEqual({ kind: "none" });
    storing = null;
    answer();
    expect(await saving).toBe(false);
    expect(storeUpdate(draft, draft.body)).toEqual({ kind: "none" });
    expect(draft.body).toBe("See [[2026-03-10]]");
    expect(await saveDraft(draft, lease, true)).toBe(true);
    expect(journal.entry(entryId).text).toBe("See [[2026-03-10]]");
    releaseDraft(draft, lease);
  });
});
