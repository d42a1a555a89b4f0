// What the item sheet shows of an item and which sheet fits it: a todo's sheet while it has a
// task, an event's while it has a time, the note's page for an item that only has a note.
import { readClock } from "../../core/applicationClock";
import { ask } from "../../core/coreQuery";

export interface ItemRecord {
  id: string;
  type: string;
  title: string;
  task?: { status?: string; done?: string | null; day?: string; deadline?: string; duration?: number; repeat?: string };
  time?: { start?: string; source?: string; calendar?: string };
  body?: { folder?: string };
  links?: { people?: string[]; place?: string; project?: string; about?: string };
  reminders?: unknown[];
}

/** Where the item belongs: `gone` when deleted, `note` when it only has a note. */
export type SheetFit = "todo" | "event" | "note" | "item" | "gone";

export function itemOf(id: string): ItemRecord | null {
  const record = ask<ItemRecord | null>("record", { id });
  return record && record.type === "item" ? record : null;
}

export function fitOf(item: ItemRecord | null): SheetFit {
  if (!item) return "gone";
  if (item.task) return "todo";
  if (item.time) return "event";
  return item.body ? "note" : "item";
}

/**
 * What an open sheet of `kind` does after a change: stay, switch to the sheet that fits, open the
 * note, or close when the item it showed is gone. An item that was never there stays to say so.
 */
export function afterChange(kind: string, item: ItemRecord | null, shown: boolean): "stay" | "todo" | "event" | "item" | "note" | "close" {
  const fit = fitOf(item);
  if (fit === "gone") return shown ? "close" : "stay";
  if (fit === "note") return "note";
  if ((kind === "todo" && fit !== "todo") || (kind === "event" && fit !== "event")) return fit;
  return "stay";
}

const NOT_FOUND: Record<string, string> = { event: "This event is no longer in the calendar.", todo: "This todo was deleted." };

export function notFoundText(kind: string): string {
  return NOT_FOUND[kind] ?? "This item was deleted.";
}

/** An event whose time comes from another calendar: read-only here. */
export function isOutsideEvent(item: ItemRecord): boolean {
  return item.time !== undefined && item.time.source !== "vossa";
}

export const isDone = (item: ItemRecord) => item.task?.done !== undefined && item.task.done !== null;

/** "Todo · … · today" for todos, "Event · <calendar> · read-only" or "· made in Vossa", else "Note". */
export function subtitleOf(item: ItemRecord): string {
  if (item.task) return ask<{ subtitle: string }>("todos.describe", { id: item.id, today: readClock().today }).subtitle;
  if (item.time) return `Event · ${item.time.calendar ?? "Calendar"} · ${isOutsideEvent(item) ? "read-only" : "made in Vossa"}`;
  return "Note";
}

export const iconOf = (item: ItemRecord) => (item.task ? "✓" : item.time ? "📅" : "📄");

/** The calendar day a todo shows in: its time's day, else its planned day. */
export function calendarDayOf(item: ItemRecord): string | null {
  return item.time?.start?.slice(0, 10) ?? item.task?.day ?? null;
}

/** The add row: only what the item is missing. */
export function missingParts(item: ItemRecord, hasOpenReminder: boolean): Array<"Todo" | "Note" | "Reminder" | "People" | "Place/Project"> {
  const parts: Array<"Todo" | "Note" | "Reminder" | "People" | "Place/Project"> = [];
  if (!item.task) parts.push("Todo");
  if (!item.body) parts.push("Note");
  if (!hasOpenReminder) parts.push("Reminder");
  if (!item.links?.people?.length) parts.push("People");
  if (!item.links?.place && !item.links?.project) parts.push("Place/Project");
  return parts;
}
