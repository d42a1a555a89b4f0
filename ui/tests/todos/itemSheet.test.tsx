// @vitest-environment happy-dom
// The item sheet over the real core, opened through the sheet host by its address: a todo's
// header, todo part, Mark done and Reopen, renaming; "Not found" for each kind; the add row;
// linking and unlinking people; the note; deleting; and the check after each change that switches
// to the sheet that fits, opens the note, or closes.
import { render } from "preact";
import { signal } from "@preact/signals";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ask } from "../../src/core/coreQuery";
import { clearToasts, toasts } from "../../src/core/toasts";
import { dispatch } from "../../src/core/writePath";
import { closeTopOverlay } from "../../src/overlays/overlayStack";
import { OverlayHosts } from "../../src/overlays/OverlayHosts";
import { closePicker } from "../../src/overlays/pickerHost";
import { SheetHost } from "../../src/overlays/SheetHost";
import { connectSheets, openSheet } from "../../src/overlays/sheetHost";
import { BUILT_IN_SHEETS } from "../../src/shell/builtInSheets";
import { defineBuildFeatures } from "../../src/shell/featureDefinitions";
import { resetFeatureRegistry } from "../../src/shell/featureRegistry";
import { press } from "../overlays/support";
import { addTodo, openEmptyStore, setLjubljana, settle, visited } from "./coreStore";

const address = signal<string | null>(null);
const root = document.createElement("div");
let disconnect = () => {};

const frame = () => root.querySelector<HTMLElement>(".sheet-frame");
const button = (label: string) =>
  [...root.querySelectorAll<HTMLButtonElement>("button")].find((each) => each.textContent?.startsWith(label) || each.getAttribute("aria-label") === label) ?? null;
const texts = () => toasts.value.map((toast) => toast.text);

/** Opens the sheet and waits until its component has drawn. */
async function open(kind: string, id: string): Promise<void> {
  act(() => openSheet(kind, { id }));
  await vi.waitFor(() => expect(frame()).not.toBeNull(), { timeout: 10000 });
}

async function click(label: string): Promise<void> {
  await act(async () => button(label)?.click());
  await settle();
}

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ["Date"] });
  setLjubljana("2026-03-10T10:00:00");
  resetFeatureRegistry();
  defineBuildFeatures();
  await openEmptyStore();
  address.value = null;
  disconnect = connectSheets({
    address,
    set: (raw) => {
      address.value = raw;
    },
    back: () => false,
  });
  document.body.append(root);
  act(() =>
    render(
      <>
        <SheetHost registered={() => undefined} builtIn={BUILT_IN_SHEETS} />
        <OverlayHosts />
      </>,
      root,
    ),
  );
});
afterEach(() => {
  act(() => closePicker());
  while (closeTopOverlay());
  act(() => render(null, root));
  disconnect();
  clearToasts();
  vi.useRealTimers();
});

describe("a todo's sheet", () => {
  it("shows the todo with its subtitle and todo part; Mark done completes it and Reopen reopens it", async () => {
    const id = await addTodo("Call the bank thu 17:00");
    await open("todo", id);
    expect(root.querySelector<HTMLInputElement>(".sheet-title-field")?.value).toBe("Call the bank");
    expect(root.querySelector(".sheet-icon")?.textContent).toBe("✓");
    expect(root.querySelector(".item-sheet-subtitle")?.textContent).toBe("Todo · Thu 12. 3. 17:00");
    expect(root.querySelector(".item-sheet-todo")?.textContent).toBe("WhenThu 12. 3. 17:00");
    expect([...root.querySelectorAll(".sheet-body section")].map((section) => section.getAttribute("aria-label"))).toEqual(["Backlinks"]);

    await click("Mark done");
    expect(ask<{ task: { status: string } }>("record", { id }).task.status).toBe("done");
    expect(button("Reopen")).not.toBeNull();
    await click("Reopen");
    expect(ask<{ task: { status: string } }>("record", { id }).task.status).toBe("todo");
    expect(texts()).toEqual(["Done · Call the bank", "Reopened Call the bank"]);
  });

  it("shows a planned todo in the calendar from its More menu", async () => {
    const id = await addTodo("Call the bank thu");
    await open("todo", id);
    await click("More");
    const items = [...document.querySelectorAll<HTMLElement>('[role="menuitem"]')];
    expect(items.map((item) => item.textContent?.trim())).toEqual(["Show in calendar", expect.stringMatching(/^Delete…/)]);
    await act(async () => items[0].click());
    expect(visited).toEqual(["#/calendar/day/2026-03-12"]);
  });

  it("renames the item from its title", async () => {
    const id = await addTodo("Call the bank");
    await open("todo", id);
    const title = root.querySelector<HTMLInputElement>(".sheet-title-field") as HTMLInputElement;
    act(() => {
      title.value = "Call the bank about the loan";
      title.dispatchEvent(new Event("input", { bubbles: true }));
    });
    act(() => void title.dispatchEvent(new Event("blur")));
    await settle();
    expect(ask<{ title: string }>("record", { id }).title).toBe("Call the bank about the loan");
  });

  it("offers in its add row only what the todo is missing", async () => {
    const id = await addTodo("Call the bank");
    await open("todo", id);
    const offered = () => [...root.querySelectorAll(".item-sheet-add button")].map((each) => each.textContent);
    expect(offered()).toEqual(["+ Note", "+ Reminder", "+ People", "+ Place/Project"]);
    await click("+ Note");
    // The journal's inbox folder is its root, "Vault".
    expect(texts()).toEqual(["Added a note · Vault"]);
    expect(ask<{ body?: { folder: string } }>("record", { id }).body?.folder).toBe("folder:notes-inbox");
    expect(offered()).toEqual(["+ Reminder", "+ People", "+ Place/Project"]);
  });
});

describe("the sheet's Reminders", () => {
  it("adds from a menu of presets relative to the todo's time and from now", async () => {
    const id = await addTodo("Call the bank thu 17:00");
    expect(await dispatch("reminder.add", { id, key: "k", entry: { at: "2026-03-11T09:00" } }, { quiet: true })).not.toBeNull();
    await open("todo", id);
    await click("Add reminder");
    const menu = document.querySelector('[role="menu"][aria-label="Add reminder"]') as HTMLElement;
    const items = () => [...menu.querySelectorAll('[role="menuitem"]')];
    expect(items().map((item) => item.textContent?.trim())).toEqual([
      "At start",
      "15 min before",
      "1 h before",
      "Evening before 18:00",
      "Today 18:00Tue 10. 3.",
      "Tomorrow 09:00Wed 11. 3.",
      "Next Monday 09:00Mon 16. 3.",
      "Custom…",
    ]);
    await act(async () => (items()[2] as HTMLElement).click());
    await settle();
    expect(ask<{ reminders: unknown[] }>("record", { id }).reminders).toMatchObject([{ key: "k" }, { offset: -60 }]);
    await vi.waitFor(() => expect([...root.querySelectorAll(".reminder-row-line")].map((line) => line.textContent)).toEqual(["Tomorrow 09:00", "Thu 12. 3. 16:00"]));
  });
});

describe("the sheet's links", () => {
  it("links a person from the add row and unlinks them from Links, naming them cut to 32 characters", async () => {
    const name = "Alexandra Katarina Novak-Zupančič Horvat";
    expect(await dispatch("page.create", { id: "person:alexandra", type: "person", title: name }, { quiet: true })).not.toBeNull();
    const id = await addTodo("Call the bank");
    await open("todo", id);
    await click("+ People");
    const field = document.querySelector<HTMLInputElement>('input[aria-label="People"]') as HTMLInputElement;
    act(() => {
      field.value = "Alexandra";
      field.dispatchEvent(new Event("input", { bubbles: true }));
    });
    const option = [...document.querySelectorAll<HTMLElement>('[role="option"]')].find((each) => each.textContent?.includes(name)) as HTMLElement;
    await act(async () => option.click());
    await settle();
    act(() => void closeTopOverlay());
    const cut = "Alexandra Katarina Novak-Zupanč…";
    expect(ask<{ links?: { people?: string[] } }>("record", { id }).links?.people).toEqual(["person:alexandra"]);
    expect(texts()).toEqual([`Linked ${cut}`]);
    expect(toasts.value[0].undoTx).toBeTruthy();

    await click(`Unlink ${name}`);
    expect(ask<{ links?: unknown }>("record", { id }).links).toBeUndefined();
    expect(texts()).toEqual([`Linked ${cut}`, `Unlinked ${cut}`]);
    expect(root.querySelector(".item-sheet-links")).toBeNull();
  });
});

describe("deleting from the sheet", () => {
  it.each([
    { how: "the More menu", run: async () => {
      await click("More");
      await act(async () => [...document.querySelectorAll<HTMLElement>('[role="menuitem"]')].find((item) => item.textContent?.includes("Delete…"))?.click());
    } },
    { how: "Ctrl+Backspace", run: async () => {
      act(() => void press("Backspace", { mod: true }, root.querySelector(".sheet-title-field")));
    } },
  ])("deletes the todo through $how and closes", async ({ run }) => {
    const id = await addTodo("Call the bank");
    await open("todo", id);
    await run();
    await settle();
    await vi.waitFor(() => expect(address.value).toBeNull());
    expect(ask("record", { id })).toBeNull();
    expect(texts()).toEqual(["Deleted Call the bank"]);
  });
});

describe("the sheet's note", () => {
  it("shows the note's folder, opens the note from it, and removes the note once confirmed", async () => {
    const id = await addTodo("Call the bank");
    const inbox = ask<Array<{ id: string; role?: string; path: string }>>("folders.list", { tree: "notes" }).find((folder) => folder.role === "inbox");
    expect(await dispatch("item.addFacet", { id, facet: "body", value: { folder: inbox?.id }, body: "# Call the bank\n\nBring the papers." }, { quiet: true })).not.toBeNull();
    await open("todo", id);
    const note = () => root.querySelector<HTMLElement>('section[aria-label="Note"]');
    expect(note()?.textContent).toContain("Bring the papers.");
    await click(inbox?.path as string);
    expect(visited).toEqual([ask<string>("routeOf", { id })]);

    await click("Remove note");
    const dialog = document.querySelector<HTMLElement>(".confirm-dialog") as HTMLElement;
    expect([dialog.querySelector("h2")?.textContent, dialog.querySelector("p")?.textContent]).toEqual(["Remove the note from Call the bank?", "Its text is deleted."]);
    await act(async () => [...dialog.querySelectorAll<HTMLButtonElement>("button")].find((each) => each.textContent === "Remove")?.click());
    await settle();
    expect(ask<{ body?: unknown }>("record", { id }).body).toBeUndefined();
    await vi.waitFor(() => expect(note()).toBeNull());
    expect(texts()).toEqual(["Removed the note"]);
    expect(toasts.value[0].undoTx).toBeTruthy();
  });
});

describe("deleting a todo whose note holds text", () => {
  it("asks first: Cancel keeps it, Delete deletes it", async () => {
    const id = await addTodo("Call the bank");
    const inbox = ask<Array<{ id: string; role?: string }>>("folders.list", { tree: "notes" }).find((folder) => folder.role === "inbox")?.id;
    expect(await dispatch("item.addFacet", { id, facet: "body", value: { folder: inbox }, body: "# Call the bank\n\nBring the papers." }, { quiet: true })).not.toBeNull();
    await open("todo", id);
    const dialog = () => document.querySelector<HTMLElement>(".confirm-dialog");
    const answer = async (label: string) => {
      await act(async () => [...(dialog() as HTMLElement).querySelectorAll<HTMLButtonElement>("button")].find((each) => each.textContent === label)?.click());
      await settle();
    };

    await click("Delete…");
    expect(dialog()?.querySelector("h2")?.textContent).toBe("Delete Call the bank?");
    expect(dialog()?.querySelector("p")?.textContent).toBe("Its note is deleted with it.");
    await answer("Cancel");
    expect(ask("record", { id })).not.toBeNull();

    await click("Delete…");
    await answer("Delete");
    expect(ask("record", { id })).toBeNull();
    await vi.waitFor(() => expect(address.value).toBeNull());
  });
});

describe("an item that is not there", () => {
  it.each([
    ["item", "This item was deleted."],
    ["todo", "This todo was deleted."],
    ["event", "This event is no longer in the calendar."],
  ])("says so on the %s sheet", async (kind, text) => {
    await open(kind, "item:gone");
    expect(root.querySelector("h2")?.textContent).toBe("Not found");
    expect(root.querySelector(".item-sheet-gone")?.textContent).toBe(text);
  });
});

describe("after a change", () => {
  it("opens the note of a todo that keeps only its note", async () => {
    const id = await addTodo("Call the bank");
    await open("todo", id);
    await click("+ Note");
    const route = ask<string>("routeOf", { id });
    expect(await dispatch("task.clear", { id }, { quiet: true })).not.toBeNull();
    await vi.waitFor(() => expect(address.value).toBeNull());
    expect(visited).toEqual([route]);
    expect(route).toMatch(/^#\/notes\//);
  });

  it.each([
    { phrase: "Call the bank thu 17:00", change: "task.clear", now: "event", subtitle: "Event · Personal · made in Vossa" },
    { phrase: "Call the bank", change: "item.removeFacet", now: "item", subtitle: "Note" },
  ])("switches to the $now sheet when $change takes the task", async ({ phrase, change, now, subtitle }) => {
    const id = await addTodo(phrase);
    expect(await dispatch("reminder.add", { id, key: "k", entry: { at: "2026-03-11T09:00" } }, { quiet: true })).not.toBeNull();
    await open("todo", id);
    expect(await dispatch(change, { id, facet: "task" }, { quiet: true })).not.toBeNull();
    await vi.waitFor(() => expect(address.value).toBe(`${now}/${id}`));
    await vi.waitFor(() => expect(root.querySelector(".item-sheet-subtitle")?.textContent).toBe(subtitle));
  });

  it("closes when the item it showed is deleted", async () => {
    const id = await addTodo("Call the bank");
    await open("todo", id);
    expect(await dispatch("delete", { id }, { quiet: true })).not.toBeNull();
    await vi.waitFor(() => expect(address.value).toBeNull());
  });
});
