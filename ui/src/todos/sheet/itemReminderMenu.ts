// The item sheet's "Add reminder" menu: the relative presets for the item's day and time (at start,
// before it, the evening before), the add presets from now, and "Custom…"; each adds an entry with
// a fresh key.
import { readClock } from "../../core/applicationClock";
import { ask, read } from "../../core/coreQuery";
import { showToast } from "../../core/toasts";
import { openMenu } from "../../overlays/menuHost";
import type { MenuItem } from "../../overlays/overlayTypes";
import { addReminder, type AddPreset } from "../reminders/AddReminderPopover";
import { pickWhen } from "../reminders/pickWhen";
import { calendarDayOf, type ItemRecord } from "./itemSheet";

interface WhenChoice {
  key: string;
  label: string;
  relative: boolean;
}

type Entry = { at: string } | { offset: number };

/** Adds the reminder; a refusal is shown as an error notice. */
async function add(id: string, entry: Entry): Promise<void> {
  const refusal = await addReminder(id, entry);
  if (refusal) showToast(refusal, { tone: "error" });
}

function relativeItems(item: ItemRecord): MenuItem[] {
  const day = calendarDayOf(item);
  if (!day) return [];
  const today = readClock().today;
  return read<{ whenReminders: WhenChoice[] }>("todos.choices")
    .whenReminders.filter((choice) => choice.relative)
    .flatMap((choice) => {
      const entry = ask<Entry | null>("todos.reminderOfChoice", { key: choice.key, day, today });
      return entry ? [{ id: choice.key, label: choice.label, run: () => void add(item.id, entry) }] : [];
    });
}

export function openItemReminderMenu(item: ItemRecord, element: Element): void {
  const anchor = { element };
  const relative = relativeItems(item);
  const presets = ask<AddPreset[]>("reminders.addPresets", { now: readClock().iso }).map(
    (preset): MenuItem => ({ id: preset.key, label: preset.label, hint: preset.date, run: () => void add(item.id, { at: preset.at }) }),
  );
  const custom: MenuItem = { id: "custom", label: "Custom…", run: () => pickWhen("reminder", anchor, (at) => void add(item.id, { at })) };
  openMenu([...relative, ...(relative.length > 0 ? [{ separator: true, label: "" }] : []), ...presets, custom], { label: "Add reminder", anchor });
}
