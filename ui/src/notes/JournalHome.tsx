// The journal home (#/notes): rediscovery, the timeline with its filters and calendar, the
// archived entries and the review.
import { useEffect, useState } from "preact/hooks";
import { appState } from "../core/appState";
import { dispatch } from "../core/actions";
import { getPref, setPref } from "../shell/preferences";
import { PRODUCT } from "../shell/product";
import { csvExport, readableExport } from "./exports";
import { type EntrySummary, journal, type JournalFilter, longDate, MOODS } from "./journalCore";
import { type Filters, hasFilters, journalPage, type JournalView, NO_FILTERS } from "./journalPage";
import { shownRows, useNextPageNearEnd } from "./listPages";
import { createEntry, openEntry } from "./newEntry";
import { MonthCalendar } from "./MonthCalendar";
import { ReviewView } from "./ReviewView";
import { UnsavedWorkPanel } from "./UnsavedWorkPanel";
import { requestFind } from "./editor/tools/findRequest";

const VIEWS: { id: JournalView; label: string }[] = [
  { id: "timeline", label: "Timeline" },
  { id: "review", label: "Review" },
  { id: "archived", label: "Archived" },
];

function entryFilter(filters: Filters, day: string, archived: boolean): JournalFilter {
  const filter: JournalFilter = { archived };
  if (filters.query.trim()) filter.query = filters.query;
  if (filters.mood) filter.mood = filters.mood;
  if (filters.tag) filter.tag = filters.tag;
  if (filters.from) filter.from = filters.from;
  if (filters.to) filter.to = filters.to;
  if (day) filter.day = day;
  return filter;
}

function EntryRow({ entry }: { entry: EntrySummary }) {
  const meta = [entry.mood !== "Unspecified" ? entry.mood : "", ...entry.tags].filter(Boolean).join(" · ");
  return (
    <li class="entry-row">
      <button
        type="button"
        class="entry-link"
        onClick={() => {
          requestFind(entry.id, journalPage.filters.peek().query);
          openEntry(entry.id);
        }}
      >
        <strong>{entry.title || "Untitled"}</strong>
        <span class="snippet">{entry.snippet || "A moment in your journal"}</span>
        {meta && <span class="entry-meta">{meta}</span>}
      </button>
    </li>
  );
}

function Rediscovery() {
  const [on, setOn] = useState(getPref<boolean>("journal.rediscovery") === true);
  const today = appState.today.value;
  const count = on ? journal.ids({ onThisDay: today }).length : 0;
  const matches = on ? journal.list({ onThisDay: today, limit: 10 }) : [];
  return (
    <section class="rediscovery" aria-labelledby="rediscovery-heading">
      <h2 id="rediscovery-heading">Optional rediscovery</h2>
      <label class="switch">
        <input
          type="checkbox"
          role="switch"
          checked={on}
          onChange={(event) => {
            setOn(event.currentTarget.checked);
            setPref("journal.rediscovery", event.currentTarget.checked);
          }}
        />
        <span>Show entries from this day in earlier years</span>
      </label>
      <p class="hint">Off by default. Only entries dated before today with the same month and day appear; archived entries stay out. No notifications or streaks.</p>
      {on && (
        <>
          <p>
            {count} {count === 1 ? "matching entry" : "matching entries"}
            {count > 10 ? " · Showing the first 10" : ""}
          </p>
          <ul class="moments">
            {matches.map((entry) => (
              <li key={entry.id}>
                <button type="button" class="entry-link" onClick={() => openEntry(entry.id)}>
                  <strong>
                    {entry.date} · {entry.title}
                  </strong>
                  <span>{entry.snippet}</span>
                </button>
              </li>
            ))}
          </ul>
        </>
      )}
    </section>
  );
}

export function JournalHome() {
  void appState.version.value;
  const today = appState.today.value;
  const view = journalPage.view.value;
  const filters = journalPage.filters.value;
  const day = journalPage.day.value;
  const month = journalPage.month.value || today.slice(0, 7);

  useEffect(() => {
    const main = document.getElementById("main");
    if (main) main.scrollTop = journalPage.scroll.value;
    return () => {
      if (main) journalPage.scroll.value = main.scrollTop;
    };
  }, []);

  // The list's ids are all asked for (the exports and the empty state need them); its rows a page
  // at a time.
  const filter = view === "review" ? null : entryFilter(filters, view === "timeline" ? day : "", view === "archived");
  const list = `${view} ${JSON.stringify(filter)}`;
  const ids = filter ? journal.ids(filter) : [];
  const entries = filter && ids.length > 0 ? journal.list({ ...filter, limit: shownRows(list) }) : [];
  useNextPageNearEnd(list, entries.length, ids.length);
  const setFilters = (next: Partial<Filters>) => (journalPage.filters.value = { ...filters, ...next });
  const clearAll = () => {
    journalPage.filters.value = NO_FILTERS;
    journalPage.day.value = "";
  };
  const switchView = (next: JournalView) => {
    clearAll();
    journalPage.view.value = next;
  };
  const exportText = () => {
    const refusal = readableExport(ids);
    if (refusal) journalPage.alert.value = refusal;
  };

  const groups: { date: string; entries: EntrySummary[] }[] = [];
  for (const entry of entries) {
    const last = groups[groups.length - 1];
    if (last && last.date === entry.date) last.entries.push(entry);
    else groups.push({ date: entry.date, entries: [entry] });
  }
  const filtered = hasFilters(filters, day);
  const emptyTitle = view === "archived" ? "No archived entries" : day ? "No entries on this date" : filtered ? "No matching entries" : "Your journal starts here";

  return (
    <section class="journal-home" aria-labelledby="journal-heading">
      <h1 id="journal-heading">Your journal</h1>
      <p class="hint">{PRODUCT.promise}</p>
      <Rediscovery />
      <UnsavedWorkPanel />
      <div class="journal-toolbar">
        <button type="button" onClick={exportText} disabled={view === "review"}>
          Export readable entries
        </button>
        <button type="button" class="primary-button" onClick={() => void createEntry({ date: day || today })}>
          New entry
        </button>
        <div role="group" aria-label="View" class="view-switch">
          {VIEWS.map((each) => (
            <button key={each.id} type="button" aria-pressed={view === each.id} onClick={() => switchView(each.id)}>
              {each.label}
            </button>
          ))}
        </div>
      </div>
      {journalPage.alert.value && (
        <p class="alert-line" role="alert">
          {journalPage.alert.value}
        </p>
      )}
      {view === "review" && (
        <ReviewView
          showTag={(tag, from, to) => {
            switchView("timeline");
            journalPage.filters.value = { ...NO_FILTERS, tag, from, to };
          }}
        />
      )}
      {view === "timeline" && (
        <div class="journal-filters">
          <input type="search" aria-label="Search journal…" placeholder="Search journal…" value={filters.query} onInput={(event) => setFilters({ query: event.currentTarget.value })} />
          <select aria-label="Mood" value={filters.mood} onChange={(event) => setFilters({ mood: event.currentTarget.value })}>
            <option value="">All moods</option>
            {MOODS.map((mood) => (
              <option key={mood} value={mood}>
                {mood}
              </option>
            ))}
          </select>
          <select aria-label="Tag" value={filters.tag} onChange={(event) => setFilters({ tag: event.currentTarget.value })}>
            <option value="">All tags</option>
            {journal.tags().map((tag) => (
              <option key={tag} value={tag}>
                {tag}
              </option>
            ))}
          </select>
          <button type="button" onClick={() => csvExport(ids)}>
            Export CSV
          </button>
          <label>
            <span>From</span>
            <input type="date" value={filters.from} onChange={(event) => setFilters({ from: event.currentTarget.value })} />
          </label>
          <label>
            <span>To</span>
            <input type="date" value={filters.to} onChange={(event) => setFilters({ to: event.currentTarget.value })} />
          </label>
          {filtered && (
            <button type="button" onClick={clearAll}>
              Clear filters
            </button>
          )}
        </div>
      )}
      {view !== "review" && (
        <div class="journal-body">
          <div class="journal-list">
            {view === "archived" && (
              <header>
                <h2>Archived entries</h2>
                <p class="hint">Restore an entry to return it to your journal.</p>
              </header>
            )}
            {view === "timeline" && day && (
              <header class="day-header">
                <h2>{longDate(day)}</h2>
                <button type="button" onClick={() => void createEntry({ date: day })}>
                  New entry for this date
                </button>
              </header>
            )}
            {ids.length === 0 ? (
              <div class="empty">
                <h2>{emptyTitle}</h2>
                {view === "timeline" ? (
                  <>
                    <p>Write a few words, or choose another date or filter.</p>
                    <button type="button" onClick={() => void createEntry({ date: day || today })}>
                      New entry
                    </button>
                  </>
                ) : (
                  <p>Your entries will appear here when available.</p>
                )}
              </div>
            ) : view === "archived" ? (
              <ul class="entries">
                {entries.map((entry) => (
                  <li key={entry.id} class="entry-row">
                    <span>
                      <strong>{entry.title || "Untitled"}</strong> <span class="entry-meta">{entry.date}</span>
                    </span>
                    <button type="button" aria-label={`Restore ${entry.title}`} onClick={() => void dispatch("page.restore", { id: entry.id })}>
                      Restore
                    </button>
                  </li>
                ))}
              </ul>
            ) : (
              groups.map((group) => {
                const heading = group.date === today ? "Today" : longDate(group.date);
                return (
                  <section key={group.date} class="entry-group" aria-label={heading}>
                    <h3>{heading}</h3>
                    <ul class="entries">
                      {group.entries.map((entry) => (
                        <EntryRow key={entry.id} entry={entry} />
                      ))}
                    </ul>
                  </section>
                );
              })
            )}
          </div>
          {view === "timeline" && (
            <MonthCalendar
              month={month}
              selected={day}
              setMonth={(next) => (journalPage.month.value = next)}
              choose={(next) => (journalPage.day.value = next)}
              showAll={() => (journalPage.day.value = "")}
            />
          )}
        </div>
      )}
    </section>
  );
}
