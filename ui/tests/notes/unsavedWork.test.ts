import { beforeEach, describe, expect, it } from "vitest";
import { detachedWork, discardEntry, flushUnsaved, registerUnsaved, saveEntry } from "../../src/notes/unsavedWork";

/** A piece of work whose save succeeds or fails as told. */
function work(title: string, saves: boolean) {
  const piece = { value: "draft", stored: "", discarded: false };
  const handle = registerUnsaved(
    title,
    () => piece.value !== piece.stored,
    async () => {
      if (!saves) throw new Error(`${title} could not be saved`);
      piece.stored = piece.value;
      return true;
    },
    () => {
      piece.value = piece.stored;
      piece.discarded = true;
    },
  );
  return { piece, handle };
}

describe("the unsaved work registry", () => {
  beforeEach(async () => {
    for (const entry of detachedWork.value) discardEntry(entry);
    await flushUnsaved();
  });

  it("saves every dirty piece on flush and reports whether all of it was saved", async () => {
    const details = work("Journal details", true);
    const title = work("Entry title", false);
    expect(await flushUnsaved()).toBe("Entry title could not be saved");
    expect(details.piece.stored).toBe("draft");
    expect(title.piece.stored).toBe("");
    details.handle.detach();
    title.handle.discard();
    expect(title.piece.discarded).toBe(true);
    expect(await flushUnsaved()).toBeNull();
  });

  it("keeps work whose view went away while dirty, until it is saved or discarded", async () => {
    const clean = work("Clean", true);
    clean.piece.stored = clean.piece.value;
    clean.handle.detach();
    const failing = work("Journal details", false);
    failing.handle.detach();
    const saving = work("Entry title", true);
    saving.handle.detach();
    expect(detachedWork.value.map((entry) => entry.title)).toEqual(["Journal details", "Entry title"]);

    const [first, second] = detachedWork.value;
    expect(await saveEntry(first)).toBe(false);
    expect(detachedWork.value[0].error).toBe("Journal details could not be saved");
    expect(await saveEntry(second)).toBe(true);
    expect(detachedWork.value.map((entry) => entry.title)).toEqual(["Journal details"]);
    discardEntry(detachedWork.value[0]);
    expect(failing.piece.discarded).toBe(true);
    expect(detachedWork.value).toEqual([]);
  });
});
