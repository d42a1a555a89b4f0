// "Look back, gently": a week or month of entries, the moods and tags recorded in it, a few
// moments, and the review entry of the period.
import { appState } from "../core/appState";
import { addDays, addMonths, journal } from "./journalCore";
import { journalPage } from "./journalPage";
import { createEntry, openEntry } from "./newEntry";

/** The moments of the period the review shows. */
const MOMENTS = 5;

export function ReviewView({ showTag }: { showTag: (tag: string, from: string, to: string) => void }) {
  void appState.version.value;
  const today = appState.today.value;
  const period = journalPage.period.value;
  const anchor = journalPage.anchor.value || today;
  const summary = journal.summary(anchor, period, MOMENTS);
  const step = (direction: number) => {
    journalPage.anchor.value = period === "week" ? addDays(anchor, 7 * direction) : addMonths(anchor, direction);
  };
  const writeReview = async () => {
    const plan = journal.review(anchor, period, today);
    if (plan.id) openEntry(plan.id, true);
    else await createEntry({ date: plan.date!, mode: plan.mode, title: plan.title, reviewStart: plan.start, reviewEnd: plan.end });
  };

  return (
    <section class="review" aria-labelledby="review-heading">
      <h2 id="review-heading">Look back, gently</h2>
      <div class="review-controls">
        <div role="group" aria-label="Period">
          {(["week", "month"] as const).map((each) => (
            <button key={each} type="button" aria-pressed={period === each} onClick={() => (journalPage.period.value = each)}>
              {each === "week" ? "Weekly" : "Monthly"}
            </button>
          ))}
        </div>
        <button type="button" aria-label="Previous period" onClick={() => step(-1)}>
          ←
        </button>
        <button type="button" aria-label="Next period" onClick={() => step(1)}>
          →
        </button>
        <input type="date" aria-label="Review date" value={anchor} onChange={(event) => event.currentTarget.value && (journalPage.anchor.value = event.currentTarget.value)} />
      </div>
      <p class="review-range">
        {summary.start} — {summary.end}
      </p>
      <p class="review-counts">
        <span>
          <strong>{summary.count}</strong> entries
        </span>{" "}
        <span>
          <strong>{summary.days}</strong> days with writing
        </span>
      </p>
      {summary.count === 0 ? (
        <p class="hint">No entries in this period. Choose another week or month, or write a reflection of your own.</p>
      ) : (
        <>
          <h3>Moods you recorded</h3>
          {summary.moods.length ? (
            <>
              <ul class="chips" aria-label="Moods you recorded">
                {summary.moods.map((mood) => (
                  <li key={mood.label} class="chip">
                    {mood.label} · {mood.count}
                  </li>
                ))}
              </ul>
              <p class="hint">Counts reflect entries, including multiple entries on a day. Unrecorded moods are left out.</p>
            </>
          ) : (
            <p class="hint">No moods recorded for this period.</p>
          )}
          <h3>Tags you returned to</h3>
          {summary.tags.length ? (
            <ul class="chips" aria-label="Tags you returned to">
              {summary.tags.slice(0, 12).map((tag) => (
                <li key={tag.label}>
                  <button type="button" class="chip" onClick={() => showTag(tag.label, summary.start, summary.end)}>
                    {tag.label} · {tag.count}
                  </button>
                </li>
              ))}
            </ul>
          ) : (
            <p class="hint">No tags recorded for this period.</p>
          )}
          <h3>Moments from this period</h3>
          <ul class="moments">
            {summary.entries.map((entry) => (
              <li key={entry.id}>
                <button type="button" class="entry-link" onClick={() => openEntry(entry.id)}>
                  <strong>
                    {entry.date} · {entry.title}
                  </strong>
                  <span>{entry.snippet || "Open entry"}</span>
                </button>
              </li>
            ))}
          </ul>
        </>
      )}
      <button type="button" class="primary-button" onClick={() => void writeReview()}>
        {period === "week" ? "Write weekly reflection" : "Write monthly reflection"}
      </button>
    </section>
  );
}
