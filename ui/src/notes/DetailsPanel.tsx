// An entry's details panel, the workspace's right sidebar: tabs "Details" (when it was made,
// changed and archived, its task, reminder and related record, and its recent activity),
// "Outline" (its headings), "Files" (its attachments), "History" (its earlier texts and saving it
// as a template) and "Backlinks". Arrow keys, Home and End move between the tabs.
import "./details.css";
import { useState } from "preact/hooks";
import { appState } from "../core/appState";
import { ask, read } from "../core/coreQuery";
import { BacklinksSection } from "./BacklinksSection";
import { AttachmentsTools } from "./files/AttachmentsTools";
import { VersionHistory } from "./history/VersionHistory";
import { TemplateTools } from "./templates/TemplateTools";
import { journal, longDate } from "./journalCore";

interface StoredRecord {
  created?: string;
  updated?: string;
  archived?: string | boolean;
  task?: { status?: string; done?: string | null };
  links?: { about?: string };
}

interface Activity {
  text: string;
  at?: string;
}

interface ReminderRow {
  at?: string;
}

const TABS = ["Details", "Outline", "Files", "History", "Backlinks"] as const;
type Tab = (typeof TABS)[number];
const STATUS_LABELS: Record<string, string> = { todo: "To do", doing: "Doing", waiting: "Waiting", done: "Done" };

/** A local date-time to the minute: "17 December 2026 09:30". */
function minuteText(stamp: string | undefined): string | null {
  if (!stamp || stamp.length < 16) return null;
  return `${longDate(stamp.slice(0, 10))} ${stamp.slice(11, 16)}`;
}

function EntryDetails({ id }: { id: string }) {
  const entry = journal.entry(id);
  const record = ask<StoredRecord | null>("record", { id }) ?? {};
  const status = record.task ? (record.task.done ? "done" : record.task.status ?? "todo") : null;
  const [reminder] = read<ReminderRow[]>("reminders.section", { id, now: appState.now.value });
  const activity = read<Activity[]>("activityFor", { id, n: 10 });
  const rows: Array<[string, string | null]> = [
    ["Daily note", entry.daily ? longDate(entry.date) : null],
    ["Task", status ? STATUS_LABELS[status] ?? status : null],
    ["Reminder", minuteText(reminder?.at)],
    ["Related to", record.links?.about ? ask<string>("displayTitle", { id: record.links.about }) : null],
    ["Archived", typeof record.archived === "string" ? minuteText(record.archived) : null],
    ["Created", minuteText(record.created)],
    ["Updated", minuteText(record.updated)],
  ];
  return (
    <>
      <h2>Entry details</h2>
      <p class="details-title">{entry.title || "Untitled"}</p>
      <dl class="details-list">
        {rows
          .filter((row): row is [string, string] => row[1] !== null)
          .map(([label, value]) => (
            <div key={label}>
              <dt>{label}</dt>
              <dd>{value}</dd>
            </div>
          ))}
      </dl>
      {activity.length > 0 && (
        <section aria-label="Activity">
          <h3>Activity</h3>
          <ul class="details-activity">
            {activity.map((line, index) => (
              <li key={index}>
                {line.text}
                {line.at && <span class="entry-meta"> · {minuteText(line.at)}</span>}
              </li>
            ))}
          </ul>
        </section>
      )}
    </>
  );
}

interface Heading {
  id: string;
  level: number;
  title: string;
}

function Outline({ text }: { text: string }) {
  const headings = read<Heading[]>("note.headings", { text });
  if (headings.length === 0) return <p class="hint">Add Markdown headings to navigate this note.</p>;
  return (
    <section aria-label="Outline">
      <h3>Outline · {headings.length} headings</h3>
      <ul class="details-outline">
        {headings.map((heading) => (
          <li key={heading.id} class={`outline-level-${Math.min(heading.level, 4)}`}>
            {heading.title}
          </li>
        ))}
      </ul>
    </section>
  );
}

export function DetailsPanel({ id, initialTab }: { id: string; initialTab?: string | null }) {
  void appState.version.value;
  const [tab, setTab] = useState<Tab>(TABS.find((each) => each === initialTab) ?? "Details");
  const entry = journal.entry(id);
  const onKeyDown = (event: KeyboardEvent) => {
    const at = TABS.indexOf(tab);
    const next =
      event.key === "ArrowRight" ? TABS[(at + 1) % TABS.length]
      : event.key === "ArrowLeft" ? TABS[(at + TABS.length - 1) % TABS.length]
      : event.key === "Home" ? TABS[0]
      : event.key === "End" ? TABS[TABS.length - 1]
      : null;
    if (!next) return;
    event.preventDefault();
    setTab(next);
    requestAnimationFrame(() => document.getElementById(`details-tab-${next}`)?.focus());
  };
  return (
    <aside class="details-panel" aria-label="Entry details" data-region="details" tabIndex={-1}>
      <div role="tablist" aria-label="Entry details" class="details-tabs" onKeyDown={onKeyDown}>
        {TABS.map((name) => (
          <button
            key={name}
            id={`details-tab-${name}`}
            type="button"
            role="tab"
            aria-selected={tab === name}
            tabIndex={tab === name ? 0 : -1}
            onClick={() => setTab(name)}
          >
            {name}
          </button>
        ))}
      </div>
      <div role="tabpanel" aria-labelledby={`details-tab-${tab}`} class="details-body">
        {tab === "Details" && <EntryDetails id={id} />}
        {tab === "Outline" && <Outline text={entry.text} />}
        {tab === "Backlinks" && <BacklinksSection id={id} token={entry.title ? `[[${entry.title}]]` : null} />}
        {tab === "Files" && <AttachmentsTools id={id} />}
        {tab === "History" && (
          <>
            <VersionHistory id={id} />
            <TemplateTools id={id} />
          </>
        )}
      </div>
    </aside>
  );
}
