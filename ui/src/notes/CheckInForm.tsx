// The check-in form of an entry: date, tags, reflection mode, mood and the three questions. It
// saves itself 700 ms after the last change, against the details it was loaded from.
import { useEffect, useRef, useState } from "preact/hooks";
import { dispatch } from "../core/actions";
import { OpError } from "../core/opError";
import { type Details, type EntryDetail, journal, MOODS, type Question } from "./journalCore";
import { PromptSets } from "./PromptSets";
import { registerUnsaved, type UnsavedHandle } from "./unsavedWork";

const AUTOSAVE_MS = 700;
const DRAFT_KEPT = "Your draft is still here.";
const CHOOSABLE_MODES = ["daily", "morning", "evening", "free"];

type SaveState = "untouched" | "unsaved" | "saving" | "saved";

function withDraftNote(message: string): string {
  return message.endsWith(DRAFT_KEPT) ? message : `${message} ${DRAFT_KEPT}`;
}

function sameDetails(a: Details, b: Details): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

export function CheckInForm({ entry }: { entry: EntryDetail }) {
  const [details, setDetails] = useState<Details>(entry.details);
  const [questions, setQuestions] = useState<Question[]>(entry.questions);
  const [state, setState] = useState<SaveState>("untouched");
  const [error, setError] = useState("");
  const [conflicted, setConflicted] = useState(false);
  const [showQuestions, setShowQuestions] = useState(entry.questions.some((q) => !q.answer.trim()));
  // What the form was loaded from: the `base` of the next save.
  const loaded = useRef({ text: entry.detailsText, details: entry.details });
  const current = useRef(details);
  current.current = details;
  const timer = useRef<number | undefined>(undefined);
  const saving = useRef<Promise<boolean> | null>(null);
  const again = useRef(false);
  const unsaved = useRef<UnsavedHandle | null>(null);

  const modes = journal.modes();
  const mode = details.checkInMode || "daily";
  const answered = questions.filter((question) => question.answer.trim() !== "").length;
  const anyAnswered = answered > 0;

  const reload = (from: EntryDetail) => {
    loaded.current = { text: from.detailsText, details: from.details };
    setDetails(from.details);
    setQuestions(from.questions);
    setError("");
    setConflicted(false);
    setState("untouched");
    unsaved.current?.changed();
  };

  const saveOnce = async (): Promise<boolean> => {
    const wanted = current.current;
    if (sameDetails(wanted, loaded.current.details)) return true;
    setState("saving");
    let failure = "";
    const result = await dispatch(
      "product.record.details",
      { id: entry.id, base: loaded.current.text, details: wanted },
      { quiet: true, onError: (problem: OpError) => (failure = problem.message) },
    );
    if (!result) {
      setError(withDraftNote(failure || "Could not save"));
      setConflicted(true);
      setState("unsaved");
      return false;
    }
    const stored = journal.entry(entry.id);
    loaded.current = { text: stored.detailsText, details: wanted };
    setError("");
    setConflicted(false);
    setState(sameDetails(current.current, wanted) ? "saved" : "unsaved");
    unsaved.current?.changed();
    return true;
  };

  /** One save at a time; a change during a save saves again after it. */
  const save = async (): Promise<boolean> => {
    window.clearTimeout(timer.current);
    if (saving.current) {
      again.current = true;
      return saving.current;
    }
    const run = (async () => {
      let saved = await saveOnce();
      while (saved && again.current) {
        again.current = false;
        saved = await saveOnce();
      }
      return saved;
    })();
    saving.current = run;
    try {
      return await run;
    } finally {
      saving.current = null;
    }
  };

  const change = (next: Details) => {
    try {
      const withPrompts = journal.withPrompts(next);
      setDetails(withPrompts.details);
      current.current = withPrompts.details;
      setQuestions(withPrompts.questions);
    } catch (problem) {
      setError(problem instanceof Error ? problem.message : String(problem));
      return;
    }
    setState("unsaved");
    unsaved.current?.changed();
    if (saving.current) again.current = true;
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => void save(), AUTOSAVE_MS);
  };

  const applyRule = (rule: () => { details: Details; questions: Question[] }) => {
    try {
      const next = rule();
      change(next.details);
    } catch (problem) {
      setError(problem instanceof Error ? problem.message : String(problem));
    }
  };

  useEffect(() => {
    unsaved.current = registerUnsaved(
      "Journal details",
      () => !sameDetails(current.current, loaded.current.details),
      save,
      () => reload(journal.entry(entry.id)),
    );
    return () => {
      window.clearTimeout(timer.current);
      const handle = unsaved.current;
      unsaved.current = null;
      if (!sameDetails(current.current, loaded.current.details)) void save().finally(() => handle?.detach());
      else handle?.detach();
    };
  }, [entry.id]);

  // The stored details changed elsewhere: reload them while the form holds no unsaved change.
  useEffect(() => {
    if (entry.detailsText === loaded.current.text) return;
    if (sameDetails(current.current, loaded.current.details) && !saving.current) reload(entry);
  }, [entry.detailsText]);

  const statusText =
    state === "untouched" ? "Changes save automatically on this device" : state === "saved" ? "Saved on this device" : state === "saving" ? "Saving…" : "Unsaved changes";
  const ownModeLabel = modes.find((each) => each.id === mode)?.label ?? "Daily";
  const formLabel = mode === "weekly" || mode === "monthly" ? ownModeLabel : "Daily check-in";
  const selectable = modes.filter((each) => CHOOSABLE_MODES.includes(each.id) || each.id === mode);

  return (
    <section class="check-in" aria-label={formLabel}>
      <h2 class="check-in-label">{formLabel}</h2>
      <div class="check-in-fields">
        <label>
          <span>Entry date</span>
          <input type="date" value={details.date} required onChange={(event) => event.currentTarget.value && change({ ...details, date: event.currentTarget.value })} />
        </label>
        <label>
          <span>Tags</span>
          <span class="tag-field">
            <span aria-hidden="true">#</span>
            <input value={details.tags} maxLength={300} placeholder="Add tags…" onInput={(event) => change({ ...details, tags: event.currentTarget.value })} />
          </span>
        </label>
        <label>
          <span>Reflection</span>
          <select value={mode} disabled={anyAnswered} onChange={(event) => applyRule(() => journal.switchMode(details, event.currentTarget.value))}>
            {selectable.map((each) => (
              <option key={each.id} value={each.id}>
                {each.label}
              </option>
            ))}
          </select>
        </label>
      </div>
      {anyAnswered && <p class="hint">Questions stay attached to their answers. Choose a different reflection in a new entry.</p>}
      {mode !== "free" && (
        <button type="button" class="link-button" aria-expanded={showQuestions} onClick={() => setShowQuestions(!showQuestions)}>
          {showQuestions ? "Hide questions" : `Show questions · ${answered}/3 answered`}
        </button>
      )}
      <PromptSets disabled={anyAnswered} current={questions.map((q) => q.question)} apply={(set) => applyRule(() => journal.applyQuestions(details, set))} />
      <h3>A moment to check in</h3>
      <p class="hint">A few words are enough. Answer any, or go straight to your journal.</p>
      <fieldset class="moods">
        <legend>How are you feeling?</legend>
        {MOODS.map((mood) => (
          <button
            key={mood}
            type="button"
            class="mood"
            aria-pressed={details.mood === mood}
            onClick={() => change({ ...details, mood: details.mood === mood ? "Unspecified" : mood })}
          >
            {mood}
          </button>
        ))}
      </fieldset>
      {showQuestions &&
        questions.map((question, index) => (
          <div class="question" key={question.answerKey}>
            <label for={`${entry.id}-${question.answerKey}`}>
              <span class="question-number">{index + 1}</span> {question.question}
            </label>
            <p class="hint">{question.hint}</p>
            <textarea
              id={`${entry.id}-${question.answerKey}`}
              value={details[question.answerKey] ?? ""}
              maxLength={800}
              placeholder="A few words, if you like…"
              onInput={(event) => change({ ...details, [question.answerKey]: event.currentTarget.value })}
            />
            {!question.answer.trim() && (
              <button type="button" class="link-button" onClick={() => applyRule(() => journal.replaceQuestion(details, index + 1))}>
                Try another question
              </button>
            )}
          </div>
        ))}
      {error && (
        <p class="alert-line" role="alert">
          {error}
        </p>
      )}
      {conflicted && (
        <button type="button" class="link-button" onClick={() => reload(journal.entry(entry.id))}>
          Discard detail changes
        </button>
      )}
      <footer class="check-in-footer">
        <span role="status">{statusText}</span>
        <button type="button" disabled={state === "saving"} onClick={() => void save()}>
          {state === "saving" ? "Saving…" : "Save now"}
        </button>
      </footer>
    </section>
  );
}
