// Reminders in the real desktop window: a reminder comes due on Ljubljana's clock, the desktop's
// notification service (the stand-in on the private session bus) gets one notification that tells
// only the time, the banner shows, and the notification's default action brings that window
// forward, in front of another window of the app, and opens the todo there. Pages of the asset
// origin may not notify at all.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { vaultWithTodos } from "../vault-seed.mjs";
import { activeWindow, forgetNotificationCalls, invokeNotificationAction, notificationCalls, placeLocalFile, sleep, waitUntil, withApp } from "./harness.mjs";

/** How far ahead of the vault's opening the reminder is set: time enough to store and reload it. */
const LEAD_SECONDS = 30;
const TODO = { title: "Call the bank about the loan", route: "#/todos/00000" };
const NOTE_WINDOW_TOKEN = "123e4567-e89b-12d3-a456-426614174000";

/** Ljubljana's wall clock at `moment`, as "YYYY-MM-DDTHH:MM:SS". */
function ljubljanaWallClock(moment) {
  const format = new Intl.DateTimeFormat("en-GB", {
    timeZone: "Europe/Ljubljana",
    year: "numeric", month: "2-digit", day: "2-digit", hour: "2-digit", minute: "2-digit", second: "2-digit", hourCycle: "h23",
  });
  const part = Object.fromEntries(format.formatToParts(moment).map(({ type, value }) => [type, value]));
  return `${part.year}-${part.month}-${part.day}T${part.hour}:${part.minute}:${part.second}`;
}

const notifies = () => notificationCalls().filter((call) => call.method === "Notify");

const workspaceShown = (app) =>
  waitUntil(() => app.execute("return !!document.querySelector('.workspace');"), { timeout: 30_000, message: "the workspace" });

const banners = (app) =>
  app.execute(`return [...document.querySelectorAll(".reminder-banner")].map((banner) => ({
    title: banner.querySelector(".reminder-title").textContent,
    meta: banner.querySelector(".reminder-meta").textContent,
  }));`);

describe("a reminder in the desktop window", () => {
  test("notifies through the desktop with only its time, shows its banner, and the notification's default action brings its window forward with the todo", () =>
    withApp(async (app) => {
      forgetNotificationCalls();
      await workspaceShown(app);
      const at = ljubljanaWallClock(new Date(Date.now() + LEAD_SECONDS * 1000));
      await app.storeSnapshot(JSON.stringify(vaultWithTodos([{ title: TODO.title, at }])));
      await workspaceShown(app);
      assert.equal(await app.execute("return Notification.permission;"), "granted");
      assert.deepEqual(notifies(), [], "nothing is notified before the reminder's time");

      await waitUntil(() => notifies().length > 0, { timeout: (LEAD_SECONDS + 30) * 1000, message: "the notification" });
      const time = at.slice(11, 16);
      await waitUntil(async () => (await banners(app)).length > 0, { message: "the banner" });
      assert.deepEqual(await banners(app), [{ title: TODO.title, meta: `Reminder · ${time}` }]);
      // Three more checks of the watcher: the firing is announced once.
      await sleep(3000);
      const [shown, ...more] = notifies();
      assert.deepEqual(more, []);
      assert.deepEqual(
        { app: shown.app_name, summary: shown.summary, body: shown.body, entry: shown.hints["desktop-entry"] },
        { app: "Wenlo Journal", summary: `Reminder · ${time}`, body: "", entry: "app.wenlo.journal" },
      );
      assert.ok(shown.actions.includes("default"), `the notification can be clicked (actions: ${shown.actions})`);
      assert.ok(!JSON.stringify(shown).includes("bank"), "the notification tells nothing of the todo");

      const reminderWindow = await activeWindow();
      assert.deepEqual(await app.invoke("kelda_new_window", { token: NOTE_WINDOW_TOKEN }), { ok: true, value: "note-0" });
      await waitUntil(async () => (await activeWindow()) !== reminderWindow, { message: "the note window in front" });
      assert.notEqual(await app.execute("return location.hash;"), TODO.route);
      await invokeNotificationAction(shown.id);
      await waitUntil(async () => (await activeWindow()) === reminderWindow, { message: "the reminder's window in front" });
      await waitUntil(async () => (await app.execute("return location.hash;")) === TODO.route, { message: `the route ${TODO.route}` });
      await waitUntil(() => notificationCalls().some((call) => call.method === "CloseNotification" && call.id === shown.id), {
        message: "the clicked notification closed",
      });
    }));
});

describe("notifications from the asset origin", () => {
  test("are not permitted: the request is denied and a notification never reaches the desktop", () =>
    withApp(async (app) => {
      forgetNotificationCalls();
      const url = placeLocalFile("notifications/page.html", "<!doctype html><title>local file</title><p>local file</p>");
      await app.execute("location.href = arguments[0];", [url]);
      await app.waitForPage(url);
      const answers = await app.executeAsync(`const done = arguments[0];
        const before = Notification.permission;
        Notification.requestPermission().then((requested) => {
          const shown = new Notification("Reminder · 09:00");
          shown.onshow = () => done({ before, requested, shown: "shown" });
          shown.onerror = () => done({ before, requested, shown: "error" });
          shown.onclose = () => done({ before, requested, shown: "closed" });
        });`);
      assert.deepEqual(answers, { before: "default", requested: "denied", shown: "error" });
      assert.deepEqual(notifies(), []);
    }));
});
