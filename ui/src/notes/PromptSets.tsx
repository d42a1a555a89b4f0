// "My prompt sets": the user's own three questions, saved encrypted with the journal as notebook
// templates, applied to the unanswered questions of this entry.
import { useState } from "preact/hooks";
import { appState } from "../core/appState";
import { dispatch } from "../core/actions";
import { journal } from "./journalCore";

export function PromptSets({ disabled, current, apply }: { disabled: boolean; current: string[]; apply: (questions: string[]) => void }) {
  const [draft, setDraft] = useState<{ name: string; questions: string[] } | null>(null);
  const [error, setError] = useState("");
  void appState.version.value;
  const sets = journal.promptSets();

  const saveSet = async () => {
    if (!draft) return;
    let body: string;
    try {
      body = journal.promptSetBody(draft.name, draft.questions);
    } catch (problem) {
      setError(problem instanceof Error ? problem.message : String(problem));
      return;
    }
    let failure = "";
    const template = { id: `prompts:${crypto.randomUUID()}`, name: draft.name.trim(), body };
    const result = await dispatch("kelda.template.put", { template }, { quiet: true, onError: (problem) => (failure = problem.message) });
    if (!result) {
      setError(failure || "Could not save the prompt set. Your questions are still here.");
      return;
    }
    setError("");
    setDraft(null);
    apply((JSON.parse(body) as { questions: string[] }).questions);
  };

  return (
    <section class="prompt-sets" aria-label="My prompt sets">
      <h3>My prompt sets</h3>
      <p class="hint">
        Saved sets are encrypted with your journal. Applying one changes only unanswered questions in this entry; earlier entries keep their wording.
      </p>
      <div class="prompt-set-buttons">
        {sets.map((set) => (
          <button key={set.id} type="button" disabled={disabled} onClick={() => apply(set.questions)}>
            {set.name}
          </button>
        ))}
        {!draft && (
          <button type="button" disabled={disabled} onClick={() => setDraft({ name: "", questions: [...current, "", "", ""].slice(0, 3) })}>
            Create a prompt set
          </button>
        )}
      </div>
      {draft && (
        <div class="prompt-set-form">
          <label>
            <span>Set name</span>
            <input value={draft.name} maxLength={100} onInput={(event) => setDraft({ ...draft, name: event.currentTarget.value })} />
          </label>
          {draft.questions.map((question, index) => (
            <label key={index}>
              <span>Question {index + 1}</span>
              <input
                value={question}
                maxLength={200}
                onInput={(event) => {
                  const questions = [...draft.questions];
                  questions[index] = event.currentTarget.value;
                  setDraft({ ...draft, questions });
                }}
              />
            </label>
          ))}
          <button type="button" class="primary-button" disabled={disabled} onClick={() => void saveSet()}>
            Save and use questions
          </button>
          <button
            type="button"
            onClick={() => {
              setDraft(null);
              setError("");
            }}
          >
            Cancel questions
          </button>
          <p class="hint">This draft is not saved when you leave or lock. Choose Save and use questions to accept it.</p>
        </div>
      )}
      {error && (
        <p class="alert-line" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}
