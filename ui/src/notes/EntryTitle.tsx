// The entry's title heading: Enter saves and leaves, Escape restores, pasted line breaks become
// blanks. A title changed in another window meanwhile is not overwritten.
import { useEffect, useRef, useState } from "preact/hooks";
import { dispatch } from "../core/actions";
import { registerUnsaved, type UnsavedHandle } from "./unsavedWork";

function collapse(text: string): string {
  return text.replace(/\s+/g, " ").trim();
}

export function EntryTitle({ id, stored, readOnly }: { id: string; stored: string; readOnly: boolean }) {
  const [value, setValue] = useState(stored);
  const [error, setError] = useState("");
  const base = useRef(stored);
  const current = useRef(value);
  current.current = value;
  const unsaved = useRef<UnsavedHandle | null>(null);
  const storedNow = useRef(stored);
  storedNow.current = stored;

  const save = async (): Promise<boolean> => {
    const title = collapse(current.current);
    if (title === base.current) return true;
    if (storedNow.current !== base.current) {
      setError("This title changed in another window. Your draft is still here.");
      return false;
    }
    if (!title) {
      setError("Give this note a title");
      return false;
    }
    let failure = "";
    const result = await dispatch("product.record.title", { id, base: base.current, title }, { quiet: true, onError: (problem) => (failure = problem.message) });
    if (!result) {
      setError(failure || "Could not save this title");
      return false;
    }
    base.current = title;
    setValue(title);
    setError("");
    unsaved.current?.changed();
    return true;
  };

  useEffect(() => {
    unsaved.current = registerUnsaved(
      "Entry title",
      () => collapse(current.current) !== base.current,
      save,
      () => setValue(base.current),
    );
    return () => unsaved.current?.detach();
  }, [id]);

  // A new stored title is taken over while the field holds no change of its own.
  useEffect(() => {
    if (collapse(current.current) === base.current) {
      base.current = stored;
      setValue(stored);
    }
  }, [stored]);

  return (
    <div class="entry-title">
      <h1>
        <input
          class="title-field"
          aria-label="Title"
          value={value}
          placeholder="Untitled"
          readOnly={readOnly}
          onInput={(event) => {
            setValue(event.currentTarget.value);
            unsaved.current?.changed();
          }}
          onPaste={(event) => {
            const text = event.clipboardData?.getData("text/plain");
            if (text === undefined) return;
            event.preventDefault();
            const field = event.currentTarget;
            const flat = text.replace(/\r\n|\r|\n/g, " ");
            const start = field.selectionStart ?? field.value.length;
            const end = field.selectionEnd ?? start;
            setValue(field.value.slice(0, start) + flat + field.value.slice(end));
          }}
          onKeyDown={(event) => {
            if (event.key === "Enter") {
              event.preventDefault();
              void save().then((saved) => saved && event.currentTarget?.blur());
            } else if (event.key === "Escape") {
              event.preventDefault();
              setValue(base.current);
              setError("");
            }
          }}
          onBlur={() => void save()}
        />
      </h1>
      {error && (
        <p class="alert-line" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
