// @vitest-environment happy-dom
// A record's Reminders section and the "Add reminder" popover over the real core: the presets with
// "Tomorrow 09:00" chosen first, ↑/↓ wrapping, Enter adding with the label, a refusal kept in the
// popover, focus back to the opener; rows by time, Done and Remove moving focus on, an agent's
// reminder accepted, and the short snooze list.
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ask } from "../../src/core/coreQuery";
import { clearToasts, toasts } from "../../src/core/toasts";
import { dispatch } from "../../src/core/writePath";
import { closeTopOverlay } from "../../src/overlays/overlayStack";
import { OverlayHosts } from "../../src/overlays/OverlayHosts";
import { closePicker } from "../../src/overlays/pickerHost";
import { defineBuildFeatures } from "../../src/shell/featureDefinitions";
import { resetFeatureRegistry } from "../../src/shell/featureRegistry";
import { openAddReminder } from "../../src/todos/reminders/AddReminderPopover";
import { RemindersSection } from "../../src/todos/reminders/RemindersSection";
import { press, type } from "../overlays/support";
import { addTodo, openEmptyStore, setLjubljana, settle } from "./coreStore";

interface Entry {
  key: string;
  at?: string;
  label?: string;
  snoozed?: string;
  handled?: string;
  accept?: boolean;
}

const entries = (id: string) => ask<{ reminders?: Entry[] }>("record", { id }).reminders ?? [];
const button = (within: ParentNode, label: string) =>
  [...within.querySelectorAll<HTMLButtonElement>("button")].find((each) => each.textContent === label || each.getAttribute("aria-label") === label) ?? null;
const popover = () => document.querySelector<HTMLElement>('[role="dialog"][aria-label="Add reminder"]');
const chosen = () => popover()?.querySelector('[aria-selected="true"] .picker-label')?.textContent;
const rowLabels = () => [...document.querySelectorAll(".reminder-row-label")].map((label) => label.textContent);
const rowOf = (label: string) => [...document.querySelectorAll<HTMLElement>(".reminder-row")].find((row) => row.textContent?.includes(label)) as HTMLElement;
const menuItems = () => [...document.querySelectorAll('[role="menu"] [role="menuitem"]')].map((item) => item.textContent?.trim());
const menuItem = (label: string) => [...document.querySelectorAll<HTMLElement>('[role="menu"] [role="menuitem"]')].find((item) => item.textContent?.includes(label)) as HTMLElement;

async function remind(id: string, key: string, at: string, label: string, agent = false): Promise<void> {
  const added = await dispatch("reminder.add", { id, key, entry: { at, label } }, { quiet: true, ...(agent ? { actor: { who: "agent/claude" } } : {}) });
  expect(added).not.toBeNull();
}

const hosts = document.createElement("div");
const page = document.createElement("div");

function showSection(id: string): void {
  act(() => render(<RemindersSection id={id} />, page));
}

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ["Date"] });
  setLjubljana("2026-03-10T10:00:00");
  resetFeatureRegistry();
  defineBuildFeatures();
  await openEmptyStore();
  document.body.append(page, hosts);
  render(<OverlayHosts />, hosts);
});
afterEach(() => {
  act(() => closePicker());
  while (closeTopOverlay());
  render(null, page);
  render(null, hosts);
  clearToasts();
  vi.useRealTimers();
});

describe("the add-reminder popover", () => {
  it("starts on Tomorrow 09:00, wraps with ↑/↓ through the presets and Custom…, and adds the chosen one with its label", async () => {
    const id = await addTodo("Call the bank");
    showSection(id);
    const opener = button(page, "Add reminder") as HTMLButtonElement;
    opener.focus();
    act(() => opener.click());
    expect(document.activeElement?.getAttribute("aria-label")).toBe("What about? (optional)");
    const options = [...(popover() as HTMLElement).querySelectorAll('[role="option"]')].map((option) => option.textContent);
    expect(options).toEqual(["Today 18:00Tue 10. 3.", "Tomorrow 09:00Wed 11. 3.", "Next Monday 09:00Mon 16. 3.", "Custom…"]);
    expect(chosen()).toBe("Tomorrow 09:00");
    const moves: Array<[string, string]> = [
      ["ArrowUp", "Today 18:00"],
      ["ArrowUp", "Custom…"],
      ["ArrowDown", "Today 18:00"],
      ["ArrowDown", "Tomorrow 09:00"],
      ["ArrowDown", "Next Monday 09:00"],
    ];
    for (const [key, expected] of moves) {
      act(() => void press(key));
      expect(chosen(), key).toBe(expected);
    }
    act(() => type("Bring the papers"));
    act(() => void press("Enter"));
    await settle();
    expect(entries(id)).toMatchObject([{ at: "2026-03-16T09:00:00", label: "Bring the papers" }]);
    expect(popover()).toBeNull();
    expect(document.activeElement).toBe(opener);
    expect(toasts.value.map((toast) => toast.text)).toEqual([expect.stringMatching(/^Added a reminder · Mon 16\. 3\. 09:00 · Bring the papers/)]);
  });

  it("offers no Today 18:00 from 17:30 on", async () => {
    setLjubljana("2026-03-10T17:30:00");
    const id = await addTodo("Call the bank");
    act(() => openAddReminder(id));
    expect([...(popover() as HTMLElement).querySelectorAll('[role="option"] .picker-label')].map((option) => option.textContent)).toEqual([
      "Tomorrow 09:00",
      "Next Monday 09:00",
      "Custom…",
    ]);
  });

  it("keeps a refusal in the popover with the typed label", async () => {
    const folder = ask<Array<{ id: string }>>("folders.list", { tree: "notes" })[0].id;
    act(() => openAddReminder(folder));
    act(() => type("Tidy up"));
    act(() => void press("Enter"));
    await settle();
    expect(popover()?.querySelector('[role="alert"]')?.textContent).toBe("Reminders don't go on this");
    expect(popover()?.querySelector<HTMLInputElement>("input")?.value).toBe("Tidy up");
  });

  it("adds a custom time at once from Custom…", async () => {
    const id = await addTodo("Call the bank");
    act(() => openAddReminder(id));
    act(() => void press("ArrowDown"));
    act(() => void press("ArrowDown"));
    expect(chosen()).toBe("Custom…");
    act(() => void press("Enter"));
    const field = document.querySelector<HTMLInputElement>('input[aria-label="Remind at"]') as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    act(() => type("2026-03-12T07:45", field));
    act(() => (button(document, "Set") as HTMLButtonElement).click());
    await settle();
    expect(entries(id)).toMatchObject([{ at: "2026-03-12T07:45:00" }]);
  });
});

describe("the Reminders section", () => {
  it("lists the reminders by time and moves focus to the next Done, else to Add reminder, after Done and Remove", async () => {
    const id = await addTodo("Call the bank");
    await remind(id, "late", "2026-03-12T09:00", "Second");
    await remind(id, "early", "2026-03-10T18:00", "First");
    await remind(id, "last", "2026-03-20T08:15", "Third");
    showSection(id);
    expect(rowLabels()).toEqual(["First", "Second", "Third"]);
    expect([...document.querySelectorAll(".reminder-row-line")].map((line) => line.textContent)).toEqual(["Today 18:00", "Thu 12. 3. 09:00", "Fri 20. 3. 08:15"]);
    expect(page.querySelector(".reminder-section-count")?.textContent).toBe("3");

    await act(async () => (button(rowOf("First"), "Done") as HTMLButtonElement).click());
    await settle();
    expect(entries(id).find((entry) => entry.key === "early")?.handled).toBe("2026-03-10T10:00:00");
    expect(rowLabels()).toEqual(["Second", "Third"]);
    expect(document.activeElement).toBe(button(rowOf("Second"), "Done"));

    act(() => (button(rowOf("Third"), "Reminder") as HTMLButtonElement).click());
    expect(menuItems()).toEqual(["Done", "Snooze…", "Remove"]);
    await act(async () => menuItem("Remove").click());
    await settle();
    expect(entries(id).map((entry) => entry.key)).toEqual(["late", "early"]);
    expect(document.activeElement).toBe(button(page, "Add reminder"));
  });

  it("ignores a second removal within half a second of the first", async () => {
    const id = await addTodo("Call the bank");
    await remind(id, "a", "2026-03-11T09:00", "First");
    await remind(id, "b", "2026-03-12T09:00", "Second");
    showSection(id);
    const removeFrom = async (label: string) => {
      act(() => (button(rowOf(label), "Reminder") as HTMLButtonElement).click());
      await act(async () => menuItem("Remove").click());
      await settle();
    };
    await removeFrom("First");
    setLjubljana("2026-03-10T10:00:00.400");
    await removeFrom("Second");
    expect(rowLabels()).toEqual(["Second"]);
    setLjubljana("2026-03-10T10:00:00.500");
    await removeFrom("Second");
    expect(rowLabels()).toEqual([]);
  });

  it("shows an agent's reminder as waiting until it is accepted", async () => {
    const id = await addTodo("Call the bank");
    await remind(id, "agent", "2026-03-11T09:00", "Check the invoice", true);
    showSection(id);
    expect(rowOf("Check the invoice").textContent).toContain("by claude · the reminder waits for you");
    act(() => (button(rowOf("Check the invoice"), "Reminder") as HTMLButtonElement).click());
    expect(menuItems()).toEqual(["Accept reminder", "Done", "Snooze…", "Remove"]);
    act(() => void closeTopOverlay());
    await act(async () => (button(rowOf("Check the invoice"), "Accept reminder") as HTMLButtonElement).click());
    await settle();
    expect(entries(id)[0].accept).toBeUndefined();
    expect(rowOf("Check the invoice").textContent).not.toContain("by claude");
  });

  it("snoozes with the short list from the row or its menu: Next week, or a picked day at 09:00", async () => {
    const id = await addTodo("Call the bank");
    await remind(id, "r", "2026-03-10T09:00", "Pay");
    showSection(id);
    act(() => (button(rowOf("Pay"), "Reminder") as HTMLButtonElement).click());
    act(() => menuItem("Snooze…").click());
    expect(document.querySelector('[role="menu"]')?.getAttribute("aria-label")).toBe("Snooze");
    expect(menuItems()).toEqual(["Tomorrow 09:00", "Next week", "Pick…"]);
    await act(async () => menuItem("Next week").click());
    await settle();
    expect(entries(id)[0].snoozed).toBe("2026-03-16T09:00:00");

    act(() => (button(rowOf("Pay"), "Snooze…") as HTMLButtonElement).click());
    act(() => menuItem("Pick…").click());
    const field = document.querySelector<HTMLInputElement>('input[aria-label="Snooze until"]') as HTMLInputElement;
    act(() => type("2026-03-20", field));
    act(() => (button(document, "Set") as HTMLButtonElement).click());
    await settle();
    expect(entries(id)[0].snoozed).toBe("2026-03-20T09:00:00");
  });
});
