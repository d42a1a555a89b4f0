// The system notification of a reminder's firing, loaded on first use. It says only what the core
// put in its title (with lock-screen-safe reminders, just the time) and carries the entry's
// identity as its tag, so that a repeated firing replaces the earlier notification.
import type { Announcement } from "./reminderWatcher";

/** Shows the notification when the platform offers them and permission is granted; failures are silent. */
export function notifyReminder(announcement: Announcement, open: (route: string) => void): void {
  if (typeof Notification === "undefined" || Notification.permission !== "granted") return;
  try {
    const shown = new Notification(announcement.notification.title, { tag: announcement.notification.tag });
    shown.onclick = () => {
      window.focus();
      shown.close();
      open(announcement.route);
    };
  } catch {
    // Some platforms only allow notifications from a service worker; the banner still shows.
  }
}

/** Asks for permission to notify, once, on a press of the user's (browsers refuse it otherwise). */
export function askForNotifications(): void {
  if (typeof Notification === "undefined" || Notification.permission !== "default") return;
  void Notification.requestPermission().catch(() => "denied");
}
