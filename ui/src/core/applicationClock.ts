// The application clock: the wall clock of Europe/Ljubljana, whatever the device's own zone.
// `now` counts that wall clock's milliseconds as if it were UTC, so date arithmetic on it never
// meets a daylight-saving shift.

const ZONE = "Europe/Ljubljana";

const wallClockFormat = new Intl.DateTimeFormat("en-GB", {
  timeZone: ZONE,
  year: "numeric",
  month: "2-digit",
  day: "2-digit",
  hour: "2-digit",
  minute: "2-digit",
  second: "2-digit",
  hourCycle: "h23",
});

export interface ClockReading {
  now: number;
  iso: string;
  today: string;
}

export function readClock(instant: number = Date.now()): ClockReading {
  const parts: Record<string, number> = {};
  for (const part of wallClockFormat.formatToParts(instant)) {
    if (part.type !== "literal") parts[part.type] = Number(part.value);
  }
  const milliseconds = ((instant % 1000) + 1000) % 1000;
  const now = Date.UTC(parts.year, parts.month - 1, parts.day, parts.hour, parts.minute, parts.second) + milliseconds;
  const iso = new Date(now).toISOString().slice(0, 19);
  return { now, iso, today: iso.slice(0, 10) };
}
