// @vitest-environment happy-dom
// The journal home against the real core: its list shows a page of entries and the next page as
// the reader scrolls near the end, while counts and exports cover every listed entry.
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { loadCore, unwrap } from "../../src/core/core";
import { createLocalBackend } from "../../src/core/localBackend";
import { registerBackend } from "../../src/core/backendRegistry";
import { setWriteContext } from "../../src/core/writeContext";
import { dispatch } from "../../src/core/writePath";
import { appState } from "../../src/core/appState";
import { UndoHistory } from "../../src/core/undoHistory";
import { resetFeatureRegistry } from "../../src/shell/featureRegistry";
import { defineBuildFeatures } from "../../src/shell/featureDefinitions";
import { setPref } from "../../src/shell/preferences";
import { JournalHome } from "../../src/notes/JournalHome";
import { journal } from "../../src/notes/journalCore";
import { journalPage, NO_FILTERS } from "../../src/notes/journalPage";
import { PAGE_ROWS } from "../../src/notes/listPages";
import { answerConfirm } from "../../src/overlays/confirmHost";
import { ConfirmHost } from "../../src/overlays/ConfirmHost";

let main: HTMLElement;

async function startWith(dates: string[]): Promise<void> {
  const core = await loadCore();
  unwrap(core.openStored(null, "journal", true));
  const local = createLocalBackend({ core, kind: "journal", save: async () => {}, loaded: () => {}, changed: () => {} });
  registerBackend(local.backend);
  setWriteContext({ core, history: new UndoHistory(), go: () => {}, currentPath: () => "/notes", deviceName: () => "desk" });
  for (const [index, date] of dates.entries()) {
    const planned = journal.newEntry({ date, title: `Entry ${index}` });
    expect(await dispatch("product.record.create", { id: `note:${index}`, title: planned.title, body: `Words of ${index}`, details: planned.details })).not.toBeNull();
  }
}

/** The workspace's scrolled area: 600 pixels tall over 20,000 pixels of content. */
function scrolledArea(): HTMLElement {
  const area = document.createElement("main");
  area.id = "main";
  Object.defineProperty(area, "clientHeight", { value: 600 });
  Object.defineProperty(area, "scrollHeight", { value: 20000 });
  document.body.append(area);
  return area;
}

function rowTitles(): string[] {
  return [...main.querySelectorAll(".entry-group .entry-link strong")].map((title) => title.textContent ?? "");
}

function button(name: string): HTMLButtonElement {
  const found = [...main.querySelectorAll("button")].find((each) => each.textContent === name);
  if (!found) throw new Error(`no button ${name}`);
  return found;
}

beforeEach(() => {
  resetFeatureRegistry();
  defineBuildFeatures();
  appState.today.value = "2026-03-10";
  journalPage.view.value = "timeline";
  journalPage.filters.value = NO_FILTERS;
  journalPage.shown.value = { list: "", rows: 0 };
  setPref("journal.rediscovery", false);
  main = scrolledArea();
});

afterEach(() => {
  render(null, main);
  main.remove();
});

describe("the journal home's list", () => {
  it("shows the newest page of entries, the next as the reader nears the end, and exports them all", async () => {
    const days = Array.from({ length: PAGE_ROWS + 5 }, (_, index) => `2025-${String(1 + (index % 12)).padStart(2, "0")}-${String(1 + Math.floor(index / 12)).padStart(2, "0")}`);
    await startWith(days);
    const newestFirst = journal.ids({}).map((id) => `Entry ${id.slice(5)}`);
    act(() => render(<JournalHome />, main));
    expect(rowTitles()).toEqual(newestFirst.slice(0, PAGE_ROWS));

    // Scrolling that stays far from the end asks for nothing more.
    main.scrollTop = 5000;
    act(() => void main.dispatchEvent(new Event("scroll")));
    expect(rowTitles()).toHaveLength(PAGE_ROWS);

    main.scrollTop = 19000;
    act(() => void main.dispatchEvent(new Event("scroll")));
    expect(rowTitles()).toEqual(newestFirst);

    const dialogs = document.createElement("div");
    document.body.append(dialogs);
    act(() => render(<ConfirmHost />, dialogs));
    act(() => button("Export readable entries").click());
    expect(dialogs.querySelector("[role=dialog]")?.textContent).toContain(`Download ${PAGE_ROWS + 5} currently filtered entries`);
    act(() => answerConfirm({ ok: false }));
    act(() => render(null, dialogs));
    dialogs.remove();
  });

  it("starts another list from its first page and keeps the rows of the list shown last", async () => {
    await startWith(Array.from({ length: PAGE_ROWS + 5 }, (_, index) => `2024-01-${String(1 + (index % 28)).padStart(2, "0")}`));
    const nearTheEnd = () => {
      main.scrollTop = 19000;
      act(() => void main.dispatchEvent(new Event("scroll")));
    };
    act(() => render(<JournalHome />, main));
    nearTheEnd();
    expect(rowTitles()).toHaveLength(PAGE_ROWS + 5);

    main.scrollTop = 0;
    act(() => void (journalPage.filters.value = { ...NO_FILTERS, from: "2024-01-02" }));
    expect(rowTitles()).toHaveLength(PAGE_ROWS);
    act(() => void (journalPage.filters.value = NO_FILTERS));
    expect(rowTitles()).toHaveLength(PAGE_ROWS);

    // Leaving the home (to open an entry) and coming back shows the same rows.
    nearTheEnd();
    act(() => render(null, main));
    main.scrollTop = 0;
    act(() => render(<JournalHome />, main));
    expect(rowTitles()).toHaveLength(PAGE_ROWS + 5);
  });

  it("counts every rediscovered entry and shows the first 10", async () => {
    await startWith(Array.from({ length: 12 }, (_, index) => `${2025 - index}-03-10`));
    setPref("journal.rediscovery", true);
    act(() => render(<JournalHome />, main));
    const rediscovery = main.querySelector(".rediscovery");
    expect(rediscovery?.querySelector("p:not(.hint)")?.textContent).toBe("12 matching entries · Showing the first 10");
    expect([...(rediscovery?.querySelectorAll(".moments strong") ?? [])].map((title) => title.textContent)).toEqual(
      Array.from({ length: 10 }, (_, index) => `${2025 - index}-03-10 · Entry ${index}`),
    );
  });
});
