// The reminder watcher: while the vault is open and unlocked it fires the reminders that come due
// and announces every new firing it sees, this window's and other windows' alike. The rules of
// what is due and what to announce live in the core; this keeps the timers and the bookkeeping.
import type { ClockReading } from "../../core/applicationClock";

const CHECK_MS = 1000;
const BACK_OFF_MS = 300000;

/** A firing to announce, as the core describes it. */
export interface Announcement {
  identity: string;
  id: string;
  key: string;
  fired: string;
  late: boolean;
  title: string;
  meta: string;
  route: string;
  notification: { title: string; tag: string };
}

interface Due {
  id: string;
  key: string;
  at: string;
}

interface Held {
  id: string;
  key: string;
  fired: string;
}

/** What the watcher needs of the window. */
export interface WatcherHost {
  /** Asks the core about the live store. */
  ask<T>(method: string, args: object): T;
  /** Submits a firing as the rule; true when it was committed. */
  fire(id: string, key: string, at: string): Promise<boolean>;
  /** The application clock. */
  clock(): ClockReading;
  visible(): boolean;
  /** Shows the system notification of a firing (its code may first have to load). */
  notify(announcement: Announcement): Promise<void>;
  /** Shows the in-page banner of a firing (its code may first have to load). */
  showBanner(announcement: Announcement): Promise<void>;
  /** Calls back whenever the page becomes visible; returns the release. */
  onVisible(listener: () => void): () => void;
}

export interface ReminderWatcher {
  /** Runs a check now, unless one is running; resolves when it is over. */
  check(): Promise<void>;
  stop(): void;
}

const identityOf = (entry: { id: string; key: string }) => `${entry.id}#${entry.key}`;

export function startReminderWatcher(host: WatcherHost): ReminderWatcher {
  /** What the core last answered as seen: the fired values this window knows of. */
  let seen: unknown = null;
  const firing = new Set<string>();
  /** Entries whose firing failed, with the moment (application clock) until which they wait. */
  const backOff = new Map<string, number>();
  /** Firings announced while the page was hidden, by identity. */
  const queued = new Map<string, Announcement>();
  let running = false;
  let stopped = false;

  const fire = (entry: Due, reading: ClockReading) => {
    const identity = identityOf(entry);
    firing.add(identity);
    void host
      .fire(entry.id, entry.key, reading.iso)
      .catch(() => false)
      .then((fired) => {
        firing.delete(identity);
        if (fired) backOff.delete(identity);
        else backOff.set(identity, host.clock().now + BACK_OFF_MS);
        if (fired) void check();
      });
  };

  /** Shows the queued banners whose entries still exist and are still held as the same firing. */
  const showQueued = async (reading: ClockReading) => {
    if (queued.size === 0 || !host.visible()) return;
    const held = new Map(host.ask<Held[]>("reminders.held", { now: reading.iso }).map((entry) => [identityOf(entry), entry.fired]));
    const waiting = [...queued.values()];
    queued.clear();
    for (const announcement of waiting) {
      if (held.get(announcement.identity) === announcement.fired) await host.showBanner(announcement);
    }
  };

  const announce = async (announcement: Announcement) => {
    await host.notify(announcement).catch(() => {});
    if (host.visible()) await host.showBanner(announcement);
    else {
      queued.delete(announcement.identity);
      queued.set(announcement.identity, announcement);
    }
  };

  const runCheck = async () => {
    const reading = host.clock();
    for (const entry of host.ask<Due[]>("reminders.due", { now: reading.iso })) {
      const identity = identityOf(entry);
      if (firing.has(identity) || (backOff.get(identity) ?? -Infinity) > reading.now) continue;
      fire(entry, reading);
    }
    const answer = host.ask<{ seen: unknown; announce: Announcement[] }>("reminders.announce", { now: reading.iso, seen });
    seen = answer.seen;
    for (const announcement of answer.announce) await announce(announcement);
    await showQueued(reading);
  };

  async function check(): Promise<void> {
    if (running || stopped) return;
    running = true;
    try {
      await runCheck();
    } catch {
      // A store that cannot be read now is read again at the next check.
    } finally {
      running = false;
    }
  }

  // The first answer only tells what has fired so far: those firings are not announced.
  seen = host.ask<{ seen: unknown }>("reminders.announce", { now: host.clock().iso, seen: null }).seen;
  void check();
  const timer = setInterval(() => void check(), CHECK_MS);
  const releaseVisible = host.onVisible(() => void check());
  return {
    check,
    stop() {
      stopped = true;
      clearInterval(timer);
      releaseVisible();
      queued.clear();
    },
  };
}
