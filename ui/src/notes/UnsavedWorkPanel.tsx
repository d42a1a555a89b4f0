// "Unsaved work": changes whose editor went away before they were saved.
import { detachedWork, discardEntry, saveEntry } from "./unsavedWork";

export function UnsavedWorkPanel() {
  const entries = detachedWork.value;
  if (entries.length === 0) return null;
  return (
    <section class="unsaved-work" aria-labelledby="unsaved-work-heading">
      <h2 id="unsaved-work-heading">Unsaved work</h2>
      <p>This work remains in this tab. Save it before locking, download a decrypted recovery copy, or discard it deliberately.</p>
      <ul>
        {entries.map((entry) => (
          <li key={entry.key}>
            <strong>{entry.title}</strong>
            <button type="button" onClick={() => void saveEntry(entry)}>
              Save recovered work
            </button>
            {entry.download && (
              <button type="button" onClick={entry.download}>
                Download recovered copy
              </button>
            )}
            <button type="button" onClick={() => discardEntry(entry)}>
              Discard recovered work
            </button>
            {entry.error && <p class="alert-line">{entry.error}</p>}
          </li>
        ))}
      </ul>
    </section>
  );
}
