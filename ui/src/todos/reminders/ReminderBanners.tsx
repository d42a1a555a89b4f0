// The reminder banners at the top right of the window, created with the first one shown. The
// newest banner takes part in the overlay stack (Escape dismisses it) and answers Alt+D ("Done")
// and Alt+H ("Snooze…") from anywhere in the window.
import { render } from "preact";
import { useEffect, useRef } from "preact/hooks";
import { effect } from "@preact/signals";
import { appState } from "../../core/appState";
import { useOverlay } from "../../overlays/overlayStack";
import { OVERLAY_RANK } from "../../overlays/overlayTypes";
import { bindKey, keyLabels } from "../../shell/keys";
import {
  banners,
  clearBanners,
  completeFromBanner,
  dismissBanner,
  dropChangedBanners,
  newestBanner,
  openFromBanner,
  pushBanner,
  pauseBanner,
  resumeBanner,
  snoozeFromBanner,
  type ReminderBanner,
} from "./reminderBanners";
import { askForNotifications } from "./reminderNotification";
import type { Announcement } from "./reminderWatcher";
import "./reminders.css";

function Banner({ banner, newest }: { banner: ReminderBanner; newest: boolean }) {
  const snoozeButton = useRef<HTMLButtonElement>(null);
  useOverlay(newest, OVERLAY_RANK.banner, () => dismissBanner(banner.serial));
  return (
    <div
      class="reminder-banner"
      role="alert"
      data-owner={banner.id}
      onMouseEnter={() => pauseBanner(banner.serial)}
      onMouseLeave={() => resumeBanner(banner.serial)}
      onFocusIn={() => pauseBanner(banner.serial)}
      onFocusOut={() => resumeBanner(banner.serial)}
      onClick={askForNotifications}
    >
      <span class="reminder-bell" aria-hidden="true">
        🔔
      </span>
      <div class="reminder-text">
        <strong class="reminder-title">{banner.title}</strong>
        <span class="reminder-meta">{banner.meta}</span>
      </div>
      <div class="reminder-actions">
        <button type="button" aria-keyshortcuts="Alt+D" title={keyLabels("alt+d").join(" ")} onClick={() => void completeFromBanner(banner)}>
          Done
        </button>
        <button
          type="button"
          ref={snoozeButton}
          aria-haspopup="menu"
          aria-keyshortcuts="Alt+H"
          title={keyLabels("alt+h").join(" ")}
          onClick={() => snoozeButton.current && snoozeFromBanner(banner, snoozeButton.current)}
        >
          Snooze…
        </button>
        <button type="button" onClick={() => openFromBanner(banner)}>
          Open
        </button>
        <button type="button" class="reminder-dismiss" aria-label="Dismiss" title="Dismiss" onClick={() => dismissBanner(banner.serial)}>
          ×
        </button>
      </div>
    </div>
  );
}

function ReminderBanners() {
  useEffect(() => {
    const actOnNewest = (act: (banner: ReminderBanner, element: HTMLElement) => void) => () => {
      const banner = newestBanner();
      const element = document.querySelector<HTMLElement>(".reminder-banner:last-child");
      if (!banner || !element) return false;
      act(banner, element);
    };
    const releases = [
      bindKey("alt+d", actOnNewest((banner) => void completeFromBanner(banner))),
      bindKey(
        "alt+h",
        actOnNewest((banner, element) => snoozeFromBanner(banner, element.querySelector("[aria-keyshortcuts='Alt+H']") ?? element)),
      ),
      // A banner goes as soon as what it tells of changes, here or in another window.
      effect(() => {
        void appState.version.value;
        dropChangedBanners();
      }),
    ];
    return () => releases.forEach((release) => release());
  }, []);
  const shown = banners.value;
  return (
    <section class="reminder-banners" aria-label="Reminders">
      {shown.map((banner, index) => (
        <Banner key={banner.serial} banner={banner} newest={index === shown.length - 1} />
      ))}
    </section>
  );
}

let root: HTMLElement | null = null;

/** Shows the banner of a firing, creating the banner stack the first time. */
export function showReminderBanner(announcement: Announcement): void {
  if (root === null) {
    root = document.createElement("div");
    document.body.append(root);
    render(<ReminderBanners />, root);
  }
  pushBanner(announcement);
}

/** Removes the banner stack (the vault is locked or closed). */
export function removeReminderBanners(): void {
  clearBanners();
  if (root === null) return;
  render(null, root);
  root.remove();
  root = null;
}
