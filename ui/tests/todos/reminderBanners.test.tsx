// @vitest-environment happy-dom
// Reminder banners over the real core: three at most and one per entry, "Done" completing the
// todo without ever reopening it (or handling another record's entry), Alt+D and Escape acting on
// the newest, the "Snooze" menu, the countdown and its pause, and a banner going when its owner
// changes.
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadCore, unwrap } from "../../src/core/core";
import { readClock } from "../../src/core/applicationClock";
import { storeChanged } from "../../src/core/appState";
import { createLocalBackend } from "../../src/core/localBackend";
import { registerBackend } from "../../src/core/backendRegistry";
import { ask } from "../../src/core/coreQuery";
import { clearToasts, toasts } from "../../src/core/toasts";
import { setWriteContext } from "../../src/core/writeContext";
import { dispatch } from "../../src/core/writePath";
import { UndoHistory } from "../../src/core/undoHistory";
import { closeTopOverlay } from "../../src/overlays/overlayStack";
import { OverlayHosts } from "../../src/overlays/OverlayHosts";
import { startKeys } from "../../src/shell/keys";
import { resetFeatureRegistry } from "../../src/shell/featureRegistry";
import { defineBuildFeatures } from "../../src/shell/featureDefinitions";
import { removeReminderBanners, showReminderBanner } from "../../src/todos/reminders/ReminderBanners";
import type { Announcement } from "../../src/todos/reminders/reminderWatcher";
import { render } from "preact";

let visited: string[] = [];

async function openEmptyStore(): Promise<void> {
  const core = await loadCore();
  unwrap(core.openStored(null, "journal", true));
  const local = createLocalBackend({ core, kind: "journal", save: async () => {}, loaded: () => {}, changed: storeChanged });
  registerBackend(local.backend);
  visited = [];
  setWriteContext({ core, history: new UndoHistory(), go: (hash) => visited.push(hash), currentPath: () => "/notes", deviceName: () => "desk" });
}

/** Adds todos reminding at 09:00, fires them at 09:00 and answers their announcements in order. */
async function firedTodos(...texts: string[]): Promise<Announcement[]> {
  vi.setSystemTime(new Date("2026-03-10T07:00:00Z"));
  const ids: string[] = [];
  for (const text of texts) {
    const added = await dispatch("todo.add", { text: `${text} 09:00 remind 09:00` }, { quiet: true });
    ids.push(added?.changes.find((change) => change.kind === "rec")?.id as string);
  }
  vi.setSystemTime(new Date("2026-03-10T08:00:00Z"));
  for (const id of ids) {
    expect(await dispatch("reminder.fire", { id, key: "r1", at: readClock().iso }, { rule: true })).not.toBeNull();
  }
  const { announce } = ask<{ announce: Announcement[] }>("reminders.announce", { now: readClock().iso, seen: {} });
  return ids.map((id) => announce.find((each) => each.id === id) as Announcement);
}

const shown = () => [...document.querySelectorAll(".reminder-title")].map((title) => title.textContent);
const bannerOf = (title: string) => [...document.querySelectorAll<HTMLElement>(".reminder-banner")].find((banner) => banner.textContent?.includes(title)) as HTMLElement;
const button = (within: ParentNode, label: string) =>
  [...within.querySelectorAll<HTMLButtonElement>("button")].find((each) => each.textContent === label || each.getAttribute("aria-label") === label) as HTMLButtonElement;
const taskOf = (id: string) => ask<{ task: { status: string } }>("record", { id }).task.status;

let stopKeys = () => {};
const hosts = document.createElement("div");

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  resetFeatureRegistry();
  defineBuildFeatures();
  await openEmptyStore();
  stopKeys = startKeys();
  document.body.append(hosts);
  render(<OverlayHosts />, hosts);
});
afterEach(() => {
  act(() => removeReminderBanners());
  render(null, hosts);
  stopKeys();
  clearToasts();
  vi.useRealTimers();
});

/** Waits for the write path's work (and the views it changes) to finish. */
async function settle(): Promise<void> {
  await act(async () => {
    for (let round = 0; round < 20; round += 1) await Promise.resolve();
  });
}

describe("reminder banners", () => {
  it("shows three at most, newest last, and one per entry", async () => {
    const [bank, plants, mail, cat] = await firedTodos("Call the bank", "Water the plants", "Post the letter", "Feed the cat");
    act(() => [bank, plants, mail, cat].forEach(showReminderBanner));
    expect(shown()).toEqual(["Water the plants", "Post the letter", "Feed the cat"]);
    act(() => showReminderBanner(plants));
    expect(shown()).toEqual(["Post the letter", "Feed the cat", "Water the plants"]);
    expect(bannerOf("Feed the cat").querySelector(".reminder-meta")?.textContent).toBe("Reminder · 09:00");
  });

  it("completes the todo with Done, and a todo done meanwhile stays done", async () => {
    const [bank, plants] = await firedTodos("Call the bank", "Water the plants");
    act(() => [bank, plants].forEach(showReminderBanner));
    await act(async () => button(bannerOf("Call the bank"), "Done").click());
    await settle();
    expect(taskOf(bank.id)).toBe("done");
    await vi.waitFor(() => expect(toasts.value.map((toast) => toast.text)).toEqual(["Done · Call the bank"]));

    // Done elsewhere first: the banner goes with the change; its Done would not reopen the todo.
    const banner = bannerOf("Water the plants");
    expect(await dispatch("todo.status", { id: plants.id, status: "done" }, { quiet: true })).not.toBeNull();
    await settle();
    expect(shown()).toEqual([]);
    await act(async () => button(banner, "Done").click());
    await settle();
    expect(taskOf(plants.id)).toBe("done");
  });

  it("acts on the newest banner with Alt+D and Alt+H, and Escape closes the menu, then the newest banner", async () => {
    const [bank, plants, mail] = await firedTodos("Call the bank", "Water the plants", "Post the letter");
    act(() => [bank, plants, mail].forEach(showReminderBanner));
    await act(async () => {
      document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "d", code: "KeyD", altKey: true, bubbles: true, cancelable: true }));
    });
    await settle();
    expect(taskOf(mail.id)).toBe("done");
    expect(taskOf(plants.id)).toBe("todo");
    act(() => {
      document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "h", code: "KeyH", altKey: true, bubbles: true, cancelable: true }));
    });
    expect(document.querySelector('[role="menu"]')?.getAttribute("aria-label")).toBe("Snooze");
    act(() => void closeTopOverlay());
    expect(document.querySelector('[role="menu"]')).toBeNull();
    act(() => void closeTopOverlay());
    expect(shown()).toEqual(["Call the bank"]);
  });

  it("snoozes from the Snooze menu and opens the todo", async () => {
    const [bank, plants] = await firedTodos("Call the bank", "Water the plants");
    act(() => [bank, plants].forEach(showReminderBanner));
    act(() => button(bannerOf("Call the bank"), "Snooze…").click());
    const menu = document.querySelector('[role="menu"]') as HTMLElement;
    expect(menu.getAttribute("aria-label")).toBe("Snooze");
    expect([...menu.querySelectorAll('[role="menuitem"]')].map((item) => item.textContent?.trim())).toEqual([
      expect.stringContaining("Tomorrow 09:00"),
      expect.stringContaining("Next week"),
      expect.stringContaining("In 1 hour"),
      expect.stringContaining("This evening"),
    ]);
    await act(async () => ([...menu.querySelectorAll<HTMLElement>('[role="menuitem"]')].at(-1) as HTMLElement).click());
    await settle();
    expect(ask<{ reminders: { snoozed?: string }[] }>("record", { id: bank.id }).reminders[0].snoozed).toBe("2026-03-10T18:00:00");
    expect(shown()).toEqual(["Water the plants"]);

    act(() => button(bannerOf("Water the plants"), "Open").click());
    expect(visited).toEqual([plants.route]);
    expect(shown()).toEqual([]);
  });

  it("goes after twelve seconds, and a pointer over it holds it", async () => {
    const [bank, plants] = await firedTodos("Call the bank", "Water the plants");
    act(() => [bank, plants].forEach(showReminderBanner));
    act(() => void vi.advanceTimersByTime(11000));
    act(() => void bannerOf("Call the bank").dispatchEvent(new MouseEvent("mouseenter")));
    act(() => void vi.advanceTimersByTime(999));
    expect(shown()).toEqual(["Call the bank", "Water the plants"]);
    act(() => void vi.advanceTimersByTime(1));
    expect(shown()).toEqual(["Call the bank"]);
    act(() => void vi.advanceTimersByTime(60000));
    expect(shown()).toEqual(["Call the bank"]);
    // A second remained when the pointer came; it resumes with a second and a half.
    act(() => void bannerOf("Call the bank").dispatchEvent(new MouseEvent("mouseleave")));
    act(() => void vi.advanceTimersByTime(1499));
    expect(shown()).toEqual(["Call the bank"]);
    act(() => void vi.advanceTimersByTime(1));
    expect(shown()).toEqual([]);
  });
});
