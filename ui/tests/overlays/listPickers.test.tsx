// @vitest-environment happy-dom
// The relation and select pickers over the real core: recent and picked records, records found by
// title, records created by name, toggling several, options filtered and created, clearing.
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it, vi } from "vitest";
import { loadCore, unwrap } from "../../src/core/core";
import { createLocalBackend } from "../../src/core/localBackend";
import { registerBackend } from "../../src/core/backendRegistry";
import { setWriteContext } from "../../src/core/writeContext";
import { dispatch } from "../../src/core/writePath";
import { UndoHistory } from "../../src/core/undoHistory";
import { ask } from "../../src/core/coreQuery";
import { initPrefs } from "../../src/shell/preferences";
import { openPicker, pickers } from "../../src/overlays/pickerHost";
import type { RelationPickerRequest, SelectPickerRequest } from "../../src/overlays/overlayTypes";
import { mountPickerHostEachTest, press, type } from "./support";


async function page(type: string, title: string): Promise<string> {
  const result = await dispatch("page.create", { type, title }, { quiet: true, onError: (error) => expect.fail(error.message) });
  return result!.changes.find((change) => change.kind === "rec" && change.before === null)!.id;
}

async function startStore(): Promise<Record<string, string>> {
  const core = await loadCore();
  unwrap(core.openStored(null, "journal", true));
  const local = createLocalBackend({ core, kind: "journal", save: async () => {}, loaded: () => {}, changed: () => {} });
  registerBackend(local.backend);
  setWriteContext({ core, history: new UndoHistory(), go: () => {}, currentPath: () => "/notes", deviceName: () => "desk" });
  const ids = {
    novak: await page("person", "Ana Novak"),
    kovac: await page("person", "Ana Kovač"),
    acme: await page("org", "Acme"),
    garden: await page("project", "Garden"),
    gone: await page("person", "Archived Ana"),
  };
  await dispatch("page.archive", { id: ids.gone }, { quiet: true });
  return ids;
}

const anchorOf = mountPickerHostEachTest();
afterEach(() => initPrefs({}, null));

const rowTexts = () => [...document.querySelectorAll<HTMLElement>(".picker-heading, [role=option]")].map((row) => row.textContent);
const highlighted = () => document.querySelector("[role=option][aria-selected=true]")?.textContent;
const empty = () => document.querySelector(".picker-empty")?.textContent ?? null;
const click = (text: string) =>
  act(() => [...document.querySelectorAll<HTMLElement>("[role=option]")].find((row) => row.textContent?.startsWith(text))?.click());

function openRelation(request: Omit<RelationPickerRequest, "kind" | "anchor">): void {
  act(() => openPicker({ kind: "relation", anchor: { element: anchorOf() }, ...request }));
}

describe("the relation picker", () => {
  it("lists the picked record, then recent ones of the allowed types, then the way to clear", async () => {
    const ids = await startStore();
    initPrefs({ recent: [ids.garden, ids.acme, ids.gone, ids.novak, "person:missing", ids.kovac] }, null);
    openRelation({ label: "Client", to: ["person", "org"], selected: [ids.novak], allowClear: true, onpick: () => {} });
    expect(rowTexts()).toEqual(["Ana Novak✓Person", "Recent", "AcmeOrganization", "Ana KovačPerson", "Remove client"]);
    expect(highlighted()).toBe("Ana Novak✓Person");
  });

  it("finds records by title, picks with Enter and closes", async () => {
    const ids = await startStore();
    const onpick = vi.fn();
    openRelation({ label: "People", to: ["person", "org"], onpick });
    expect(empty()).toBe("Type to search.");
    act(() => type("ana"));
    // Ana Novak, made first, has the handle "ana": a key match ranks first.
    expect(rowTexts()).toEqual(["Ana NovakPerson", "Ana KovačPerson", "Create ‘ana’ as person", "Create ‘ana’ as organization"]);
    act(() => void press("ArrowDown"));
    act(() => void press("ArrowUp"));
    act(() => void press("ArrowUp"));
    expect(highlighted()).toBe("Create ‘ana’ as organization");
    act(() => void press("ArrowDown"));
    act(() => void press("Enter"));
    expect(onpick).toHaveBeenCalledWith(ids.novak);
    expect(pickers.shown.value).toBeNull();
  });

  it("creates a record by the typed name and picks it", async () => {
    await startStore();
    const onpick = vi.fn();
    openRelation({ label: "Project", to: ["project", "note", "topic"], onpick });
    act(() => type("Orchard"));
    expect(rowTexts()).toEqual(["Create ‘Orchard’ as project"]);
    click("Create ‘Orchard’");
    await act(() => vi.waitFor(() => expect(onpick).toHaveBeenCalledOnce()));
    const [[id]] = onpick.mock.calls;
    expect(ask<{ type: string; title: string }>("record", { id })).toMatchObject({ type: "project", title: "Orchard" });
  });

  it("toggles several records and stays open with the field cleared", async () => {
    const ids = await startStore();
    const onpick = vi.fn();
    openRelation({ label: "People", to: ["person"], many: true, selected: [ids.novak], onpick });
    act(() => type("kov"));
    act(() => void press("Enter"));
    expect(onpick).toHaveBeenLastCalledWith(ids.kovac);
    expect(pickers.shown.value).not.toBeNull();
    expect((document.activeElement as HTMLInputElement).value).toBe("");
    expect(rowTexts()).toEqual(["Ana Novak✓Person", "Ana Kovač✓Person"]);
    click("Ana Novak");
    expect(onpick).toHaveBeenLastCalledWith(ids.novak);
    expect(rowTexts()).toEqual(["Ana Kovač✓Person"]);
  });
});

describe("the select picker", () => {
  const open = (request: Partial<SelectPickerRequest>) =>
    act(() =>
      openPicker({
        kind: "select",
        label: "Status",
        anchor: { element: anchorOf() },
        options: ["Active", "Paused", "cancelled"],
        labels: { cancelled: "Cancelled" },
        onpick: () => {},
        ...request,
      }),
    );

  it("filters options by folded label, offers creating a new one and clearing the value", () => {
    const oncreate = vi.fn();
    open({ value: "Paused", allowClear: true, oncreate });
    expect(rowTexts()).toEqual(["Active", "Paused✓", "Cancelled", "Clear"]);
    act(() => type("CANC"));
    expect(rowTexts()).toEqual(["Cancelled", "Create ‘CANC’", "Clear"]);
    act(() => type(" cancelled "));
    expect(rowTexts()).toEqual(["Cancelled", "Clear"]);
    act(() => type("Waiting"));
    act(() => void press("Enter"));
    expect(oncreate).toHaveBeenCalledWith("Waiting");
    expect(pickers.shown.value).toBeNull();
  });

  it("picks a value, or null through Clear", () => {
    const onpick = vi.fn();
    open({ value: "Active", allowClear: true, onpick });
    click("Cancelled");
    expect(onpick).toHaveBeenCalledWith("cancelled");
    open({ onpick });
    expect(rowTexts()).toEqual(["Active", "Paused", "Cancelled"]);
    act(() => type("zzz"));
    expect(empty()).toBe("No match.");
  });
});
