// The item sheet of a todo, an event or a plain item: header with the renamable title, the
// subtitle, "Mark done"/"Reopen" and the "More" menu; the add row of what the item is missing; the
// event part (from the calendar), the todo part, Reminders, Links, its note and its backlinks;
// "Delete…". After every change it checks the item again and switches to the sheet that fits,
// opens the note, or closes.
import type { ComponentType } from "preact";
import { useEffect, useRef } from "preact/hooks";
import { dispatch } from "../../core/actions";
import { appState } from "../../core/appState";
import { readClock } from "../../core/applicationClock";
import { ask } from "../../core/coreQuery";
import { showToast } from "../../core/toasts";
import { writeContext } from "../../core/writeContext";
import type { MenuItem } from "../../overlays/overlayTypes";
import type { SheetProps } from "../../overlays/SheetHost";
import { SheetFrame } from "../../overlays/SheetFrame";
import { closeSheet, openSheet, openSheetAddress } from "../../overlays/sheetHost";
import { interfaceRegistry } from "../../shell/interfaceRegistry";
import { comboOf } from "../../shell/keys";
import { BacklinksSection } from "../../notes/BacklinksSection";
import { openAddReminder } from "../reminders/AddReminderPopover";
import { RemindersSection } from "../reminders/RemindersSection";
import { reminderRows } from "../reminders/remindersSection";
import { afterChange, calendarDayOf, iconOf, isDone, isOutsideEvent, itemOf, missingParts, notFoundText, subtitleOf, type ItemRecord } from "./itemSheet";
import { ItemLinks, linkPeople, linkPlaceOrProject } from "./ItemLinks";
import { deleteItem } from "./deleteItem";
import { openItemReminderMenu } from "./itemReminderMenu";
import { NotePart } from "./NotePart";
import { TodoPart } from "./TodoPart";
import "./itemSheet.css";

/** The calendar's part of the sheet, registered by the calendar as the block `item-sheet-event`. */
type EventPart = ComponentType<{ id: string }>;

interface InboxFolder {
  id: string;
  path: string;
  role?: string;
}

/** Adds a note in the journal's inbox folder ("Notes › Inbox"), or the meeting note of an event. */
async function addNote(item: ItemRecord): Promise<void> {
  if (item.time && !item.task) {
    await dispatch("note.meeting", { id: item.id });
    return;
  }
  const inbox = ask<InboxFolder[]>("folders.list", { tree: "notes" }).find((folder) => folder.role === "inbox");
  const added = await dispatch("item.addFacet", { id: item.id, facet: "body", value: inbox ? { folder: inbox.id } : {} });
  if (added) showToast(inbox ? `Added a note · ${inbox.path}` : "Added a note", { undoTx: added.txId });
}

export default function ItemSheet({ args, close }: SheetProps) {
  appState.version.value;
  const id = args.id ?? "";
  const kind = openSheetAddress.peek()?.kind ?? "item";
  const item = itemOf(id);
  const running = useRef(false);
  const shown = useRef(false);

  useEffect(() => {
    const next = afterChange(kind, item, shown.current);
    shown.current ||= item !== null;
    if (next === "todo" || next === "event" || next === "item") openSheet(next, { id });
    else if (next === "close") close();
    else if (next === "note") {
      closeSheet();
      writeContext().go(ask<string>("routeOf", { id }));
    }
  }, [appState.version.value]);

  if (!item) {
    return (
      <SheetFrame title="Not found" close={close}>
        <p class="item-sheet-gone">{notFoundText(kind)}</p>
      </SheetFrame>
    );
  }

  /** Actions run one at a time: a second one while the first runs is ignored. */
  const runOne = async (action: () => Promise<unknown>) => {
    if (running.current) return;
    running.current = true;
    try {
      await action();
    } finally {
      running.current = false;
    }
  };

  const outside = isOutsideEvent(item);
  const rename = outside
    ? undefined
    : (title: string) => void runOne(() => dispatch(item.time && !item.task ? "event.edit" : "item.rename", { id, title }));
  const remove = () =>
    void runOne(async () => {
      if (await deleteItem(id)) close();
    });
  const day = calendarDayOf(item);
  const menu: MenuItem[] = [
    ...(item.task && day ? [{ id: "calendar", label: "Show in calendar", run: () => writeContext().go(`#/calendar/day/${day}`) }] : []),
    ...(outside ? [] : [{ id: "delete", label: "Delete…", kbd: "mod+backspace", danger: true, run: remove }]),
  ];
  const primary = item.task
    ? { label: isDone(item) ? "Reopen" : "Mark done", run: () => void runOne(() => dispatch("todo.toggle", { id, at: readClock().iso })) }
    : undefined;
  const hasOpenReminder = reminderRows(id).length > 0;
  const EventPart = item.time ? interfaceRegistry.get<EventPart>("block", "item-sheet-event") : undefined;

  const add = (part: ReturnType<typeof missingParts>[number], element: HTMLElement) => {
    const anchor = { element };
    if (part === "Todo") void runOne(() => dispatch("task.set", { id }));
    else if (part === "Note") void runOne(() => addNote(item));
    else if (part === "Reminder") openAddReminder(id, anchor);
    else if (part === "People") linkPeople(item, anchor);
    else linkPlaceOrProject(item, anchor);
  };

  return (
    <div
      class="item-sheet"
      onKeyDown={(event) => {
        if (outside || comboOf(event) !== "mod+backspace") return;
        event.preventDefault();
        remove();
      }}
    >
      <SheetFrame icon={iconOf(item)} title={item.title} rename={rename} menu={menu} close={close} meta={<p class="item-sheet-subtitle">{subtitleOf(item)}</p>} primary={primary}>
        <div class="item-sheet-add" role="group" aria-label="Add">
          {missingParts(item, hasOpenReminder).map((part) => (
            <button key={part} type="button" class="tool-button" onClick={(event) => add(part, event.currentTarget)}>
              + {part}
            </button>
          ))}
        </div>
        {EventPart && <EventPart id={id} />}
        {item.task && <TodoPart id={id} />}
        {hasOpenReminder && <RemindersSection id={id} onAdd={(element) => openItemReminderMenu(item, element)} />}
        <ItemLinks item={item} />
        {item.body && <NotePart item={item} />}
        <BacklinksSection id={id} token={null} />
        {!outside && (
          <button type="button" class="danger-button item-sheet-delete" onClick={remove}>
            Delete…
          </button>
        )}
      </SheetFrame>
    </div>
  );
}
