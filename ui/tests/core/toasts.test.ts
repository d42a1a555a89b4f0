import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { loadCore } from "../../src/core/core";
import { clearToasts, dismissToast, pauseToast, resumeToast, showToast, toastText, toasts } from "../../src/core/toasts";
import { UndoHistory } from "../../src/core/undoHistory";
import { setWriteContext } from "../../src/core/writeContext";

// Names are cut by the core.
beforeAll(async () => {
  setWriteContext({ core: await loadCore(), history: new UndoHistory(), go: () => {}, currentPath: () => "/", deviceName: () => "desk" });
});
afterAll(() => setWriteContext(null));
beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  clearToasts();
  vi.useRealTimers();
});

describe("toasts", () => {
  it("shows at most the last three", () => {
    ["a", "b", "c", "d"].forEach((text) => showToast(text));
    expect(toasts.value.map((toast) => toast.text)).toEqual(["b", "c", "d"]);
  });

  it("keeps a name only when the text contains it", () => {
    showToast("Renamed Garden", { name: "Garden" });
    showToast("Renamed", { name: "Garden", undoTx: "tx1", tone: "error" });
    expect(toasts.value.map((toast) => toast.name)).toEqual(["Garden", undefined]);
    expect(toasts.value[1]).toMatchObject({ undoTx: "tx1", tone: "error" });
  });

  it("closes after its time, pauses, and resumes with at least 800 ms", () => {
    const id = showToast("Saved", { ms: 1000 });
    vi.advanceTimersByTime(900);
    pauseToast(id);
    vi.advanceTimersByTime(10000);
    expect(toasts.value).toHaveLength(1);
    resumeToast(id);
    vi.advanceTimersByTime(700);
    expect(toasts.value).toHaveLength(1);
    vi.advanceTimersByTime(100);
    expect(toasts.value).toHaveLength(0);
  });

  it.each([
    ["  Garden \n  notes  ", "Garden notes"],
    ["A name of exactly thirty-two ch.", "A name of exactly thirty-two ch."],
    ["A name that runs past thirty-two characters", "A name that runs past thirty-tw…"],
    ["Thirty characters, then spaces   and more", "Thirty characters, then spaces…"],
    // Counted in characters, not UTF-16 code units.
    ["🌿".repeat(32), "🌿".repeat(32)],
    ["🌿".repeat(33), `${"🌿".repeat(31)}…`],
  ])("cuts the name %j to %j", (name, shown) => {
    expect(toastText(name)).toBe(shown);
  });

  it("shows a long name cut inside its toast", () => {
    showToast("Archived A name that runs past thirty-two characters", { name: "A name that runs past thirty-two characters" });
    expect(toasts.value[0]).toMatchObject({ text: "Archived A name that runs past thirty-tw…", name: "A name that runs past thirty-tw…" });
  });

  it("dismisses on request", () => {
    const id = showToast("Saved");
    dismissToast(id);
    expect(toasts.value).toEqual([]);
  });
});
