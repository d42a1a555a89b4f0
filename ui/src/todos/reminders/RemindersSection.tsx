// The Reminders section of a record: its unhandled reminders, each with "Done", "Snooze…" (the
// short snooze list) and the "Reminder" menu, an agent's reminder with "Accept reminder", and the
// heading's count and "Add reminder" button. After Done or Remove, focus moves to the next row's
// "Done", else to "Add reminder".
import { useEffect, useRef } from "preact/hooks";
import { appState } from "../../core/appState";
import { openMenu } from "../../overlays/menuHost";
import { openAddReminder } from "./AddReminderPopover";
import { acceptReminders, focusAfter, handleReminder, reminderRows, removeReminder, snoozeReminder, type ReminderRow } from "./remindersSection";
import { openShortSnooze } from "./shortSnooze";
import "./reminderSection.css";

/** Focus after a change: a row's "Done" by key, or the "Add reminder" button (null). */
type FocusTarget = { key: string | null } | null;

/** After a removal, a further one this soon is taken for a double press and ignored. */
const REMOVAL_PAUSE_MS = 500;

interface RemindersSectionProps {
  id: string;
  /** What "Add reminder" opens; the add-reminder popover by default. */
  onAdd?: (element: HTMLElement) => void;
}

export function RemindersSection({ id, onAdd }: RemindersSectionProps) {
  appState.version.value;
  const rows = reminderRows(id);
  const section = useRef<HTMLElement>(null);
  const pendingFocus = useRef<FocusTarget>(null);
  const running = useRef(false);
  const lastRemoval = useRef(-Infinity);

  useEffect(() => {
    const target = pendingFocus.current;
    if (!target || !section.current) return;
    const next = target.key === null ? null : section.current.querySelector<HTMLElement>(`[data-key="${CSS.escape(target.key)}"] .reminder-row-done`);
    const element = next ?? section.current.querySelector<HTMLElement>(".reminder-section-add");
    if (!element) return;
    pendingFocus.current = null;
    element.focus();
  });

  /** Runs Done or Remove, one at a time; when it went through, focus moves on once the rows are drawn again. */
  const leave = async (row: ReminderRow, run: () => Promise<boolean>) => {
    if (running.current) return;
    running.current = true;
    const next = focusAfter(rows, row.key);
    try {
      if (await run()) pendingFocus.current = { key: next };
    } finally {
      running.current = false;
    }
  };
  const done = (row: ReminderRow) => leave(row, () => handleReminder(id, row.key));
  const remove = (row: ReminderRow) => {
    if (Date.now() - lastRemoval.current < REMOVAL_PAUSE_MS) return;
    lastRemoval.current = Date.now();
    return leave(row, () => removeReminder(id, row.key));
  };
  const snooze = (row: ReminderRow, element: Element) => openShortSnooze(element, (until) => void snoozeReminder(id, row.key, until));
  const menu = (row: ReminderRow, element: Element) =>
    openMenu(
      [
        ...(row.awaiting ? [{ id: "accept", label: "Accept reminder", run: () => void acceptReminders(id) }] : []),
        { id: "done", label: "Done", run: () => void done(row) },
        { id: "snooze", label: "Snooze…", run: () => snooze(row, element) },
        { separator: true, label: "" },
        { id: "remove", label: "Remove", danger: true, run: () => void remove(row) },
      ],
      { label: "Reminder", anchor: { element } },
    );

  return (
    <section ref={section} class="reminder-section" aria-label="Reminders">
      <header class="reminder-section-head">
        <h3>
          Reminders <span class="reminder-section-count">{rows.length}</span>
        </h3>
        <button type="button" class="reminder-section-add" onClick={(event) => (onAdd ? onAdd(event.currentTarget) : openAddReminder(id, { element: event.currentTarget }))}>
          Add reminder
        </button>
      </header>
      <ul class="reminder-rows">
        {rows.map((row) => (
          <li key={row.key} class="reminder-row" data-key={row.key}>
            <span class="reminder-bell" aria-hidden="true">
              🔔
            </span>
            <div class="reminder-row-text">
              <span class="reminder-row-label">{row.label}</span>
              <span class={`reminder-row-line${row.held ? " reminder-row-fired" : ""}`}>{row.line}</span>
              {row.awaiting && <span class="reminder-row-agent">by claude · the reminder waits for you</span>}
            </div>
            <div class="reminder-row-actions">
              {row.awaiting && (
                <button type="button" onClick={() => void acceptReminders(id)}>
                  Accept reminder
                </button>
              )}
              <button type="button" class="reminder-row-done" onClick={() => void done(row)}>
                Done
              </button>
              <button type="button" onClick={(event) => snooze(row, event.currentTarget)}>
                Snooze…
              </button>
              <button type="button" aria-label="Reminder" title="Reminder" onClick={(event) => menu(row, event.currentTarget)}>
                ⋯
              </button>
            </div>
          </li>
        ))}
      </ul>
    </section>
  );
}

/** The record page mounts the section with its record. */
export default function RemindersPageSection({ record }: { record: { id: string } }) {
  return <RemindersSection id={record.id} />;
}
