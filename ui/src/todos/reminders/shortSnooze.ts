// The short snooze list of todo menus and the Reminders section: "Tomorrow 09:00", "Next week" and
// "Pick…" (a day: 09:00 on it, as the core rules). The caller says how to snooze until a time.
import { readClock } from "../../core/applicationClock";
import { ask } from "../../core/coreQuery";
import { openMenu } from "../../overlays/menuHost";
import type { Anchor, MenuItem } from "../../overlays/overlayTypes";
import { pickWhen } from "./pickWhen";

interface SnoozePreset {
  key: string;
  label: string;
  until: string;
}

const SHORT_PRESETS = ["tomorrow", "next-week"];

/** The list's items; `anchor` is where "Pick…" opens its date field. */
export function shortSnoozeItems(snooze: (until: string) => void, anchor?: Anchor): MenuItem[] {
  const presets = ask<SnoozePreset[]>("reminders.snoozePresets", { now: readClock().iso }).filter((preset) => SHORT_PRESETS.includes(preset.key));
  const pick: MenuItem = {
    id: "pick",
    label: "Pick…",
    run: () =>
      pickWhen("snooze", anchor, (day) => {
        snooze(ask<string>("reminders.snoozePick", { day, now: readClock().iso }));
      }),
  };
  return [...presets.map((preset) => ({ id: preset.key, label: preset.label, run: () => snooze(preset.until) })), pick];
}

/** Opens the list as the "Snooze" menu below `element`. */
export function openShortSnooze(element: Element, snooze: (until: string) => void): void {
  const anchor = { element };
  openMenu(shortSnoozeItems(snooze, anchor), { label: "Snooze", anchor });
}
