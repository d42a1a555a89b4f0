// The "New tab" page, also the body of an empty side pane: create an entry, start from the
// Reflection template, or find an entry no other pane shows.
import { useState } from "preact/hooks";
import { appState } from "../../core/appState";
import { journal } from "../../notes/journalCore";
import { journalPage } from "../../notes/journalPage";
import { createEntry } from "../../notes/newEntry";

const SHOWN_ROWS = 8;
const REFLECTION = "## What stayed with me today?\n\n## One small thing I appreciated\n";

export function EmptyTab({ shownElsewhere, open }: { shownElsewhere: string[]; open: (id: string, focusText: boolean) => void }) {
  const [query, setQuery] = useState("");
  void appState.version.value;
  const today = appState.today.value;
  let rows: { id: string; title: string }[] = [];
  let failure = "";
  try {
    rows = journal
      .list({ query, limit: SHOWN_ROWS + shownElsewhere.length })
      .filter((entry) => !shownElsewhere.includes(entry.id))
      .slice(0, SHOWN_ROWS);
  } catch (error) {
    failure = error instanceof Error ? error.message : String(error);
  }
  const create = (body?: string) => void createEntry({ date: today, body }, (id) => open(id, true));
  const alert = failure || journalPage.alert.value;
  return (
    <section class="empty-tab" aria-labelledby="empty-tab-heading">
      <h1 id="empty-tab-heading">New tab</h1>
      <p>Start an entry or pick up where you left off.</p>
      {alert && (
        <p class="alert-line" role="alert">
          {alert}
        </p>
      )}
      <div class="empty-tab-starts">
        <button type="button" class="empty-tab-start" onClick={() => create()}>
          <strong>Create entry</strong>
          <span>Write something new in Vault</span>
        </button>
        <div class="empty-tab-templates">
          <h2>Start from a template</h2>
          <button type="button" class="empty-tab-start" onClick={() => create(REFLECTION)}>
            <strong>Reflection</strong>
            <span>What stayed with me today? · One small thing I appreciated</span>
          </button>
        </div>
      </div>
      <h2>Open an entry</h2>
      <input
        type="search"
        class="empty-tab-search"
        aria-label="Find an entry in this tab"
        placeholder="Find an entry…"
        value={query}
        onInput={(event) => setQuery(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter" && rows[0]) {
            event.preventDefault();
            open(rows[0].id, false);
          }
        }}
      />
      {rows.length ? (
        <ul class="empty-tab-list">
          {rows.map((row) => (
            <li key={row.id}>
              <button type="button" class="entry-link" onClick={() => open(row.id, false)}>
                {row.title || "Untitled"}
              </button>
            </li>
          ))}
        </ul>
      ) : (
        <p class="empty-tab-none">{query ? "No matching entries." : "Your journal will appear here."}</p>
      )}
    </section>
  );
}
