// The reminder banners' state and rules: at most three, one per entry, each gone after 12 seconds
// unless the pointer or the focus holds it, and gone as soon as its owner's task, time or entry
// changes. `ReminderBanners` draws them.
import { signal } from "@preact/signals";
import { readClock } from "../../core/applicationClock";
import { dispatch } from "../../core/actions";
import { ask } from "../../core/coreQuery";
import { writeContext } from "../../core/writeContext";
import { openMenu } from "../../overlays/menuHost";
import type { Announcement } from "./reminderWatcher";

const MAX_SHOWN = 3;
const SHOWN_MS = 12000;
const MIN_RESUME_MS = 1500;

export interface ReminderBanner {
  serial: number;
  id: string;
  key: string;
  title: string;
  meta: string;
  route: string;
  /** The owner is a todo: "Done" completes it. */
  todo: boolean;
  /** The owner's task, time start and entry when the banner was pushed. */
  mark: string;
}

interface Owner {
  task?: unknown;
  time?: { start?: unknown };
  reminders?: { key?: unknown }[];
}

interface Countdown {
  handle: ReturnType<typeof setTimeout> | null;
  remaining: number;
  startedAt: number;
}

export const banners = signal<readonly ReminderBanner[]>([]);
const countdowns = new Map<number, Countdown>();
let lastSerial = 0;

/** What a banner depends on: the owner's task, time start and entry. */
function markOf(owner: Owner, key: string): string {
  const entry = owner.reminders?.find((each) => each.key === key) ?? null;
  return JSON.stringify([owner.task ?? null, owner.time?.start ?? null, entry]);
}

const ownerOf = (id: string) => ask<Owner | null>("record", { id });

function count(serial: number, ms: number): void {
  countdowns.set(serial, { handle: setTimeout(() => dismissBanner(serial), ms), remaining: ms, startedAt: Date.now() });
}

/** Shows the banner of a firing, replacing one shown for the same entry; the oldest beyond three drops off. */
export function pushBanner(announcement: Announcement): void {
  const owner = ownerOf(announcement.id);
  if (owner === null) return;
  lastSerial += 1;
  const banner: ReminderBanner = {
    serial: lastSerial,
    id: announcement.id,
    key: announcement.key,
    title: announcement.title,
    meta: announcement.meta,
    route: announcement.route,
    todo: owner.task !== undefined,
    mark: markOf(owner, announcement.key),
  };
  const kept = banners.value.filter((shown) => shown.id !== banner.id || shown.key !== banner.key);
  const next = [...kept, banner];
  const dropped = banners.value.filter((shown) => !next.slice(-MAX_SHOWN).includes(shown));
  dropped.forEach((shown) => stopCountdown(shown.serial));
  banners.value = next.slice(-MAX_SHOWN);
  count(banner.serial, SHOWN_MS);
}

function stopCountdown(serial: number): void {
  const countdown = countdowns.get(serial);
  if (countdown?.handle) clearTimeout(countdown.handle);
  countdowns.delete(serial);
}

export function dismissBanner(serial: number): void {
  stopCountdown(serial);
  banners.value = banners.value.filter((banner) => banner.serial !== serial);
}

export function clearBanners(): void {
  banners.value.forEach((banner) => stopCountdown(banner.serial));
  banners.value = [];
}

/** Stops a banner's countdown while the pointer is over it or the focus inside it. */
export function pauseBanner(serial: number): void {
  const countdown = countdowns.get(serial);
  if (!countdown?.handle) return;
  clearTimeout(countdown.handle);
  countdown.handle = null;
  countdown.remaining -= Date.now() - countdown.startedAt;
}

/** Continues the countdown with what remained, at least 1.5 seconds. */
export function resumeBanner(serial: number): void {
  const countdown = countdowns.get(serial);
  if (!countdown || countdown.handle) return;
  count(serial, Math.max(countdown.remaining, MIN_RESUME_MS));
}

/** Drops the banners whose owner changed in a way they depend on (here or in another window). */
export function dropChangedBanners(): void {
  for (const banner of banners.value) {
    const owner = ownerOf(banner.id);
    if (owner === null || markOf(owner, banner.key) !== banner.mark) dismissBanner(banner.serial);
  }
}

/** The newest banner, which Alt+D, Alt+H and Escape act on. */
export function newestBanner(): ReminderBanner | null {
  return banners.value.at(-1) ?? null;
}

/** "Done": completes the todo (a done todo stays done), else handles the entry. */
export function completeFromBanner(banner: ReminderBanner): Promise<unknown> {
  dismissBanner(banner.serial);
  const at = readClock().iso;
  if (banner.todo) return dispatch("todo.status", { id: banner.id, status: "done", at });
  return dispatch("reminder.handle", { id: banner.id, key: banner.key, at });
}

interface SnoozePreset {
  key: string;
  label: string;
  until: string;
}

/** "Snooze…": the "Snooze" menu of the presets; a choice snoozes the entry. */
export function snoozeFromBanner(banner: ReminderBanner, anchor: Element): void {
  const presets = ask<SnoozePreset[]>("reminders.snoozePresets", { now: readClock().iso });
  openMenu(
    presets.map((preset) => ({
      id: preset.key,
      label: preset.label,
      run: () => {
        dismissBanner(banner.serial);
        void dispatch("reminder.snooze", { id: banner.id, key: banner.key, until: preset.until });
      },
    })),
    { label: "Snooze", anchor: { element: anchor } },
  );
}

/** "Open": the todo, or the owner's page. */
export function openFromBanner(banner: ReminderBanner): void {
  dismissBanner(banner.serial);
  writeContext().go(banner.route);
}
