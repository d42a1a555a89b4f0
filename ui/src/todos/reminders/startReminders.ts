// Starts the reminder watcher for the open vault: firings go through the write path as the rule,
// times come from the application clock, and the notification and banner code is loaded with the
// first firing to announce.
import { readClock } from "../../core/applicationClock";
import { dispatch } from "../../core/actions";
import { ask } from "../../core/coreQuery";
import { writeContext } from "../../core/writeContext";
import { startReminderWatcher, type Announcement } from "./reminderWatcher";

const loadBanners = () => import("./ReminderBanners");

let bannersLoaded = false;

async function showBanner(announcement: Announcement): Promise<void> {
  const module = await loadBanners();
  bannersLoaded = true;
  module.showReminderBanner(announcement);
}

async function notify(announcement: Announcement): Promise<void> {
  const module = await import("./reminderNotification");
  module.notifyReminder(announcement, (route) => writeContext().go(route));
}

/** Starts watching; the returned function stops the watcher and removes its banners. */
export function startReminders(): () => void {
  const watcher = startReminderWatcher({
    ask,
    fire: async (id, key, at) => (await dispatch("reminder.fire", { id, key, at }, { rule: true, onError: () => {} })) !== null,
    clock: () => readClock(),
    visible: () => document.visibilityState === "visible",
    notify,
    showBanner,
    onVisible: (listener) => {
      const onChange = () => {
        if (document.visibilityState === "visible") listener();
      };
      document.addEventListener("visibilitychange", onChange);
      window.addEventListener("pageshow", onChange);
      return () => {
        document.removeEventListener("visibilitychange", onChange);
        window.removeEventListener("pageshow", onChange);
      };
    },
  });
  return () => {
    watcher.stop();
    if (bannersLoaded) void loadBanners().then((module) => module.removeReminderBanners());
  };
}
