import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { clearToasts, dismissToast, pauseToast, resumeToast, showToast, toasts } from "../../src/core/toasts";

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

  it("dismisses on request", () => {
    const id = showToast("Saved");
    dismissToast(id);
    expect(toasts.value).toEqual([]);
  });
});
