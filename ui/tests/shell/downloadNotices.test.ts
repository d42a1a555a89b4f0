// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from "vitest";
import { clearToasts, toasts } from "../../src/core/toasts";
import { downloadNotice, listenForDownloadNotices } from "../../src/shell/downloadNotices";

afterEach(() => {
  clearToasts();
  delete window.__WENLO_BRIDGE__;
});

describe("downloadNotice", () => {
  it.each([
    [{ status: "saved", name: "wenlo-journal-2026-12-15.csv" }, { text: "Saved to Downloads as wenlo-journal-2026-12-15.csv" }],
    [
      { status: "failed", name: 'a"b</script>.csv', message: "Permission denied" },
      { text: 'Could not save a"b</script>.csv: Permission denied', tone: "error" },
    ],
    [{ status: "failed", name: "journal.md" }, { text: "Could not save journal.md: unknown error", tone: "error" }],
    [{ status: "saved" }, null],
    [{ status: "saved", name: "" }, null],
    [{ status: "started", name: "journal.md" }, null],
    ["saved", null],
    [null, null],
  ])("%o gives %o", (detail, notice) => {
    expect(downloadNotice(detail)).toEqual(notice);
  });
});

describe("listenForDownloadNotices", () => {
  const announce = () =>
    window.dispatchEvent(new CustomEvent("kelda-download", { detail: { status: "saved", name: "journal.csv" } }));

  it("does nothing in a plain browser", () => {
    listenForDownloadNotices();
    announce();
    expect(toasts.value).toEqual([]);
  });

  it("shows one toast per event inside the desktop host", () => {
    window.__WENLO_BRIDGE__ = { invoke: () => Promise.resolve(undefined) };
    listenForDownloadNotices();
    announce();
    window.dispatchEvent(new CustomEvent("kelda-download", { detail: { status: "failed", name: "x.csv", message: "Disk full" } }));
    expect(toasts.value.map(({ text, tone }) => ({ text, tone }))).toEqual([
      { text: "Saved to Downloads as journal.csv", tone: undefined },
      { text: "Could not save x.csv: Disk full", tone: "error" },
    ]);
  });
});
