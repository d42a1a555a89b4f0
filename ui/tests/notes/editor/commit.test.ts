// Committing a note's text against the real core: the final save, the rename after the leading
// heading, and a refused rename that puts the heading back.
import { beforeEach, describe, expect, it } from "vitest";
import { ask } from "../../../src/core/coreQuery";
import { toasts } from "../../../src/core/toasts";
import { dispatch } from "../../../src/core/writePath";
import { hasUnsavedDraft, openDraft, recordEdit, releaseDraft, renameInFlight } from "../../../src/notes/drafts";
import { commitDraft, leadingHeadingLine, withLeadingHeading } from "../../../src/notes/editor/commit";
import { titleOfRecord } from "../../../src/notes/recordRoutes";
import { startRealStore } from "../../support/realStore";

async function createNote(title: string): Promise<string> {
  const created = await dispatch("page.create", { type: "note", title }, { quiet: true });
  const id = created?.changes.find((change) => change.kind === "rec" && change.before === null)?.id ?? "";
  expect(id).not.toBe("");
  return id;
}

function stored(id: string): { text: string; etag: string } {
  const body = ask<{ text: string; tag: string } | null>("body", { id });
  return body ? { text: body.text, etag: body.tag } : { text: "", etag: ask<string>("bodyTag", { text: "" }) };
}

/** Opens the note's draft, types `text` and commits it with the heading rename. */
async function commitText(id: string, text: string): Promise<boolean> {
  const { text: before, etag } = stored(id);
  const { draft, lease } = openDraft(id, before, etag);
  recordEdit(draft, text);
  const done = await commitDraft(draft, lease, true);
  releaseDraft(draft, lease);
  return done;
}

describe("committing a note's text", () => {
  beforeEach(async () => {
    await startRealStore();
    toasts.value = [];
  });

  it("reads and replaces the leading heading after blank lines only", () => {
    expect(leadingHeadingLine("\n\n# Pond ##\ntext")).toBe("# Pond ##");
    expect(leadingHeadingLine("Intro\n# Pond")).toBeNull();
    expect(withLeadingHeading("\n# Old\n\nBody", "New $1 name")).toBe("\n# New $1 name\n\nBody");
  });

  it("renames the page after its edited leading heading", async () => {
    const id = await createNote("Pond");
    expect(await commitText(id, "# Pond and lilies ##\n\nWater")).toBe(true);
    expect(titleOfRecord(id)).toBe("Pond and lilies");
    expect(stored(id).text).toBe("# Pond and lilies ##\n\nWater");
  });

  it("keeps the title when the heading already matches it in other case", async () => {
    const id = await createNote("Pond");
    expect(await commitText(id, "# POND\n\nWater")).toBe(true);
    expect(titleOfRecord(id)).toBe("Pond");
  });

  it("refuses a heading that names another page, reports it and puts the title back in the text", async () => {
    await createNote("Garden plan");
    const id = await createNote("Pond");
    expect(await commitText(id, "# Garden plan\n\nWater")).toBe(true);
    expect(titleOfRecord(id)).toBe("Pond");
    expect(stored(id).text).toBe("# Pond\n\nWater");
    const [toast] = toasts.value;
    expect(toast?.tone).toBe("error");
    expect(toast?.text).toMatch(/ · try ‘.+’$/);
  });

  it("keeps an unsaved draft for the next editor and ends with no rename in flight", async () => {
    const id = await createNote("Pond");
    const { text, etag } = stored(id);
    const { draft, lease } = openDraft(id, text, etag);
    recordEdit(draft, "# Lilies\n\nWater");
    draft.renameHeading = true;
    expect(hasUnsavedDraft(id)).toBe(true);
    expect(await commitDraft(draft, lease, true)).toBe(true);
    expect(renameInFlight(id)).toBeNull();
    expect(draft.renameHeading).toBe(false);
    releaseDraft(draft, lease);
    expect(hasUnsavedDraft(id)).toBe(false);
    expect(titleOfRecord(id)).toBe("Lilies");
  });
});
