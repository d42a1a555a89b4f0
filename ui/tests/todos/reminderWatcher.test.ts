// The reminder watcher over the real core: it fires what is due as the rule, never twice while a
// firing is under way, waits five minutes after a failed firing, announces only firings made
// after it started, never runs two checks at once, and holds banners while the page is hidden.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadCore, unwrap } from "../../src/core/core";
import { readClock } from "../../src/core/applicationClock";
import { createLocalBackend } from "../../src/core/localBackend";
import { registerBackend } from "../../src/core/backendRegistry";
import { ask } from "../../src/core/coreQuery";
import { setWriteContext } from "../../src/core/writeContext";
import { dispatch } from "../../src/core/writePath";
import { UndoHistory } from "../../src/core/undoHistory";
import { resetFeatureRegistry } from "../../src/shell/featureRegistry";
import { defineBuildFeatures } from "../../src/shell/featureDefinitions";
import { startReminderWatcher, type Announcement, type ReminderWatcher, type WatcherHost } from "../../src/todos/reminders/reminderWatcher";

/** Sets the device clock to a wall-clock time in Ljubljana in March 2026 (UTC+1). */
function ljubljana(time: string): void {
  vi.setSystemTime(new Date(`2026-03-10T${time}+01:00`));
}

async function openEmptyStore(): Promise<void> {
  const core = await loadCore();
  unwrap(core.openStored(null, "journal", true));
  const local = createLocalBackend({ core, kind: "journal", save: async () => {}, loaded: () => {}, changed: () => {} });
  registerBackend(local.backend);
  setWriteContext({ core, history: new UndoHistory(), go: () => {}, currentPath: () => "/notes", deviceName: () => "desk" });
}

async function addTodo(text: string): Promise<string> {
  const result = await dispatch("todo.add", { text });
  expect(result).not.toBeNull();
  return (result?.changes.find((change) => change.kind === "rec")?.id ?? "") as string;
}

const fireAsRule = async (id: string, key: string, at: string) => (await dispatch("reminder.fire", { id, key, at }, { rule: true, onError: () => {} })) !== null;

/** A host over the live store that records what is announced; the page starts visible. */
function recordingHost(overrides: Partial<WatcherHost> = {}) {
  const notified: Announcement[] = [];
  const bannered: Announcement[] = [];
  const asked: string[] = [];
  let visible = true;
  let becameVisible = () => {};
  const host: WatcherHost = {
    ask: (method, args) => {
      asked.push(method);
      return ask(method, args);
    },
    fire: fireAsRule,
    clock: () => readClock(),
    visible: () => visible,
    notify: async (announcement) => void notified.push(announcement),
    showBanner: async (announcement) => void bannered.push(announcement),
    onVisible: (listener) => {
      becameVisible = listener;
      return () => {};
    },
    ...overrides,
  };
  const setVisible = (next: boolean) => {
    visible = next;
    if (next) becameVisible();
  };
  return { host, notified, bannered, asked, setVisible };
}

/** Lets pending promises (firings, their follow-up checks) settle. */
async function settle(): Promise<void> {
  for (let round = 0; round < 20; round += 1) await Promise.resolve();
  await vi.advanceTimersByTimeAsync(0);
}

let watcher: ReminderWatcher | null = null;

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ["setTimeout", "setInterval", "clearInterval", "clearTimeout", "Date"] });
  ljubljana("08:00:00");
  resetFeatureRegistry();
  defineBuildFeatures();
  await openEmptyStore();
});
afterEach(() => {
  watcher?.stop();
  watcher = null;
  vi.useRealTimers();
});

describe("the reminder watcher", () => {
  it("fires a due reminder as the rule and announces it once, with its time", async () => {
    const id = await addTodo("Call the bank 09:00 remind 09:00");
    const { host, notified, bannered } = recordingHost();
    watcher = startReminderWatcher(host);
    await settle();
    expect(notified).toEqual([]);

    ljubljana("08:59:59");
    await vi.advanceTimersByTimeAsync(1000);
    await settle();
    expect(notified.map((each) => [each.id, each.meta, each.late, each.route])).toEqual([[id, "Reminder · 09:00", false, expect.stringMatching(/^#\/todos\//)]]);
    expect(bannered).toEqual(notified);
    expect(ask<{ reminders: { fired?: string }[] }>("record", { id }).reminders[0].fired).toBe("2026-03-10T09:00:00");

    await vi.advanceTimersByTimeAsync(3000);
    await settle();
    expect(notified).toHaveLength(1);
  });

  it("catches up on a reminder missed while it was not running and calls the firing late", async () => {
    await addTodo("Water the plants 08:55 remind 08:55");
    ljubljana("09:07:00");
    const { host, bannered } = recordingHost();
    watcher = startReminderWatcher(host);
    await settle();
    expect(bannered.map((each) => [each.meta, each.late])).toEqual([["Reminder · 08:55 (late)", true]]);
  });

  it("does not announce what had fired before it started, but does announce another window's firing", async () => {
    const id = await addTodo("Call the bank 09:00 remind 09:00");
    ljubljana("09:00:00");
    expect(await fireAsRule(id, "r1", readClock().iso)).toBe(true);
    const { host, notified } = recordingHost({ fire: async () => false });
    watcher = startReminderWatcher(host);
    await settle();
    expect(notified).toEqual([]);

    // Another window snoozes and later fires it again.
    expect(await dispatch("reminder.snooze", { id, key: "r1", until: "2026-03-10T09:05" }, { quiet: true })).not.toBeNull();
    await watcher.check();
    ljubljana("09:05:30");
    expect(await fireAsRule(id, "r1", readClock().iso)).toBe(true);
    await watcher.check();
    expect(notified.map((each) => each.meta)).toEqual(["Reminder · 09:05"]);
  });

  it("fires an entry once while its firing is under way, and again only after five minutes when it failed", async () => {
    await addTodo("Call the bank 09:00 remind 09:00");
    ljubljana("09:00:00");
    const firings: ((fired: boolean) => void)[] = [];
    const { host } = recordingHost({ fire: () => new Promise<boolean>((answer) => firings.push(answer)) });
    watcher = startReminderWatcher(host);
    await settle();
    await watcher.check();
    await vi.advanceTimersByTimeAsync(2000);
    expect(firings).toHaveLength(1);

    firings[0](false);
    await settle();
    ljubljana("09:04:59");
    await watcher.check();
    expect(firings).toHaveLength(1);
    ljubljana("09:05:05");
    await watcher.check();
    expect(firings).toHaveLength(2);
  });

  it("never starts a check while one is running", async () => {
    await addTodo("Call the bank 09:00 remind 09:00");
    let finishBanner = () => {};
    const { host, asked } = recordingHost({ showBanner: () => new Promise<void>((done) => (finishBanner = done)) });
    watcher = startReminderWatcher(host);
    await settle();
    ljubljana("09:00:00");
    void watcher.check();
    await settle();
    // The firing's announcement now waits for its banner.
    const askedWhileWaiting = asked.length;
    await vi.advanceTimersByTimeAsync(3000);
    await watcher.check();
    expect(asked).toHaveLength(askedWhileWaiting);
    finishBanner();
    await settle();
    await watcher.check();
    expect(asked.length).toBeGreaterThan(askedWhileWaiting);
  });

  it("holds banners while the page is hidden and shows those still held as fired when it is shown", async () => {
    const bank = await addTodo("Call the bank 09:00 remind 09:00");
    await addTodo("Water the plants 09:00 remind 09:00");
    const { host, notified, bannered, setVisible } = recordingHost();
    watcher = startReminderWatcher(host);
    await settle();
    setVisible(false);
    ljubljana("09:00:00");
    await watcher.check();
    await settle();
    expect(notified).toHaveLength(2);
    expect(bannered).toEqual([]);

    expect(await dispatch("todo.status", { id: bank, status: "done" }, { quiet: true })).not.toBeNull();
    setVisible(true);
    await settle();
    expect(bannered.map((each) => each.title)).toEqual(["Water the plants"]);
  });
});
