// What reminders add to record pages: for people, organisations, places, projects and invoices, the
// "Reminders" section (shown while the record has an unhandled reminder), the page action "Add
// reminder…" and the command of the same name; all three open the add-reminder popover.
import type { Anchor } from "../../overlays/overlayTypes";
import type { InterfaceRegistry, RecordView } from "../../shell/interfaceRegistry";
import { reminderRows } from "./remindersSection";

export const REMINDER_TYPES = ["person", "org", "place", "project", "invoice"];

const SECTION_ORDER = 5;

async function openPopover(id: string, anchor?: Anchor): Promise<void> {
  const { openAddReminder } = await import("./AddReminderPopover");
  openAddReminder(id, anchor);
}

export function registerReminders(registry: InterfaceRegistry): void {
  for (const type of REMINDER_TYPES) {
    registry.section(type, {
      key: "reminders",
      order: SECTION_ORDER,
      label: "Reminders",
      load: () => import("./RemindersSection"),
      when: (record: RecordView) => reminderRows(record.id).length > 0,
    });
    registry.actions(type, (record) => [
      { id: "reminder.add", label: "Add reminder…", icon: "bell", run: (element?: Element) => openPopover(record.id, element ? { element } : undefined) },
    ]);
  }
  registry.command({
    id: "reminder.add",
    label: "Add reminder…",
    group: "Commands",
    icon: "bell",
    keywords: "remind reminder later",
    when: (context) => context.current !== null && REMINDER_TYPES.includes(context.current.type),
    run: (context) => {
      if (context.current) void openPopover(context.current.id);
    },
  });
}
