// A note's version history: its earlier texts newest first, the chosen one shown read-only, and
// "Restore this text", which saves pending text first and then puts the earlier text back.
import { useState } from "preact/hooks";
import { dispatch } from "../../core/actions";
import { appState } from "../../core/appState";
import { ask, read } from "../../core/coreQuery";
import { saveAll } from "../saveAll";
import { storedNote } from "../files/storedNote";

interface RevisionRow {
  id: string;
  at: string;
  /** "<at> · <n> characters". */
  label: string;
}

export function VersionHistory({ id }: { id: string }) {
  void appState.version.value;
  const [chosen, setChosen] = useState("");
  const [message, setMessage] = useState<{ text: string; error: boolean } | null>(null);
  const revisions = read<RevisionRow[]>("notebook.history", { note: id });
  const body = chosen && revisions.some((row) => row.id === chosen) ? ask<{ body: string }>("notebook.revision", { id: chosen }).body : null;

  const restore = async (text: string) => {
    const failure = await saveAll();
    if (failure) {
      setMessage({ text: failure, error: true });
      return;
    }
    let refusal = "";
    const done = await dispatch("body.set", { id, body: text, base: storedNote(id).tag }, { quiet: true, onError: (error) => void (refusal = error.message) });
    setMessage(done ? { text: "Previous text restored. The replaced text is kept in history.", error: false } : { text: refusal || "Could not restore the text", error: true });
  };

  return (
    <section aria-label="Version history" class="note-tools-section">
      <h3>Version history · {revisions.length}</h3>
      <p class="hint">
        Up to 20 previous text versions per note, within a shared 4 MiB history allowance. Older versions are removed when that allowance is reached.
      </p>
      <label>
        Previous version
        <select value={chosen} onChange={(event) => setChosen(event.currentTarget.value)}>
          <option value="">Choose a version</option>
          {revisions.map((row) => (
            <option key={row.id} value={row.id}>
              {row.label}
            </option>
          ))}
        </select>
      </label>
      {body !== null && (
        <>
          <textarea class="revision-text" readOnly aria-label="Previous text" value={body} />
          <button type="button" onClick={() => void restore(body)}>
            Restore this text
          </button>
        </>
      )}
      {message && (
        <p class={message.error ? "alert-line" : "hint"} role={message.error ? "alert" : "status"}>
          {message.text}
        </p>
      )}
    </section>
  );
}
