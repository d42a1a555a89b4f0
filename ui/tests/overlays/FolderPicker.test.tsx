// @vitest-environment happy-dom
// The folder picker over the real core: where an entry may move, searching folders by path, and
// a new folder made in the highlighted or the current folder and picked at once.
import { act } from "preact/test-utils";
import { describe, expect, it, vi } from "vitest";
import { loadCore, unwrap } from "../../src/core/core";
import { createLocalBackend } from "../../src/core/localBackend";
import { registerBackend } from "../../src/core/backendRegistry";
import { setWriteContext } from "../../src/core/writeContext";
import { dispatch } from "../../src/core/writePath";
import { UndoHistory } from "../../src/core/undoHistory";
import { ask } from "../../src/core/coreQuery";
import { openPicker } from "../../src/overlays/pickerHost";
import { mountPickerHostEachTest, press, type } from "./support";


async function folder(title: string, parent?: string): Promise<string> {
  const result = await dispatch("folder.create", { tree: "notes", title, ...(parent ? { parent } : {}) }, { quiet: true });
  if (!result) throw new Error(`no folder ${title}`);
  return result.changes[0].id;
}

/** Vault › Alpha › Beta and Vault › Čaj, with the entry "Garden" in Alpha. */
async function startTree(): Promise<{ alpha: string; caj: string }> {
  const core = await loadCore();
  unwrap(core.openStored(null, "journal", true));
  const local = createLocalBackend({ core, kind: "journal", save: async () => {}, loaded: () => {}, changed: () => {} });
  registerBackend(local.backend);
  setWriteContext({ core, history: new UndoHistory(), go: () => {}, currentPath: () => "/notes", deviceName: () => "desk" });
  const alpha = await folder("Alpha");
  await folder("Beta", alpha);
  const caj = await folder("Čaj");
  const planned = ask<{ details: unknown }>("journal.newEntry", { date: "2026-03-10", title: "Garden" });
  const entry = { id: "note:garden", title: "Garden", body: "", details: planned.details, folder: alpha };
  expect(await dispatch("product.record.create", entry, { quiet: true, onError: (error) => expect.fail(error.message) })).not.toBeNull();
  return { alpha, caj };
}

const anchorOf = mountPickerHostEachTest();

const rows = () => [...document.querySelectorAll<HTMLElement>("[role=option]")];
const rowTexts = () => rows().map((row) => row.textContent);
const createButton = () => document.querySelector<HTMLButtonElement>(".picker-create");

function openFor(onpick: (id: string | null) => void): void {
  act(() => openPicker({ kind: "folder", label: "Move \"Garden\" to…", anchor: { element: anchorOf() }, ids: ["note:garden"], onpick }));
}

describe("the folder picker", () => {
  it("lists the current folder and the others by depth, and picks a folder found by its path", async () => {
    const { caj } = await startTree();
    const onpick = vi.fn();
    openFor(onpick);
    expect(document.querySelector(".picker-title")?.textContent).toBe("Move \"Garden\" to…");
    expect(document.querySelector(".picker-heading")?.textContent).toBe("Notes");
    expect(rowTexts()).toEqual(["Alpha✓", "Vault", "Beta", "Čaj"]);
    expect(rows()[0].getAttribute("aria-disabled")).toBe("true");
    expect(rows().map((row) => row.style.getPropertyValue("--depth"))).toEqual(["1", "0", "2", "1"]);
    expect(createButton()?.textContent).toBe("New folder in Alpha");

    act(() => void press("ArrowUp"));
    expect(document.querySelector(".picker-row-active")?.textContent).toBe("Čaj");
    act(() => type("alpha"));
    expect(rowTexts()).toEqual(["Vault › Alpha › Beta"]);
    act(() => type("CAJ"));
    expect(rowTexts()).toEqual(["Vault › Čaj"]);
    act(() => void press("Enter"));
    expect(onpick).toHaveBeenCalledWith(caj);
    expect(document.querySelector(".folder-picker")).toBeNull();
    expect(document.activeElement).toBe(anchorOf());
  });

  it("makes a new folder named by the text in the current folder, or in the highlighted one, and picks it", async () => {
    const { alpha } = await startTree();
    const onpick = vi.fn();
    openFor(onpick);
    act(() => type("Zelenjava"));
    expect(document.querySelector(".picker-empty")?.textContent).toBe("No other folder fits.");
    expect(createButton()?.textContent).toBe("New folder \"Zelenjava\" in Alpha");
    await act(async () => createButton()?.click());
    await vi.waitFor(() => expect(onpick).toHaveBeenCalledOnce());
    const made = ask<{ parent: string; title: string }>("record", { id: onpick.mock.calls[0][0] });
    expect(made).toMatchObject({ parent: alpha, title: "Zelenjava" });

    openFor(onpick);
    act(() => void press("ArrowDown"));
    expect(createButton()?.textContent).toBe("New folder in Vault");
    await act(async () => createButton()?.click());
    await vi.waitFor(() => expect(onpick).toHaveBeenCalledTimes(2));
    expect(ask<{ title: string; parent: string }>("record", { id: onpick.mock.calls[1][0] })).toMatchObject({ title: "New folder", parent: "folder:notes-inbox" });
  });
});
