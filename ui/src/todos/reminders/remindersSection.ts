// What the Reminders section shows and does: the record's unhandled entries as the core lists them
// (by effective time), and the row actions. Each action answers whether it went through.
import { dispatch } from "../../core/actions";
import { readClock } from "../../core/applicationClock";
import { ask } from "../../core/coreQuery";

export interface ReminderRow {
  key: string;
  label: string;
  /** "Fired 09:00", else "Today 18:00", "Tomorrow 09:00" or the weekday date and time. */
  line: string;
  /** Held as fired: the line is marked. */
  held: boolean;
  /** Set by an agent and waiting for acceptance. */
  awaiting: boolean;
  at: string | null;
}

/** The rows at the application clock's now. */
export function reminderRows(id: string): ReminderRow[] {
  return ask<ReminderRow[]>("reminders.section", { id, now: readClock().iso });
}

const went = async (result: Promise<unknown>) => (await result) !== null;

export const handleReminder = (id: string, key: string) => went(dispatch("reminder.handle", { id, key, at: readClock().iso }));
export const removeReminder = (id: string, key: string) => went(dispatch("reminder.remove", { id, key }));
export const acceptReminders = (id: string) => went(dispatch("reminder.accept", { id }));
export const snoozeReminder = (id: string, key: string, until: string) => went(dispatch("reminder.snooze", { id, key, until }));

/** Where focus goes after a row leaves: the next row's key, else null (the "Add reminder" button). */
export function focusAfter(rows: readonly ReminderRow[], key: string): string | null {
  const at = rows.findIndex((row) => row.key === key);
  return rows[at + 1]?.key ?? null;
}
