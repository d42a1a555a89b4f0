// A row that turns into a text field to create one more thing in place: Enter creates, Ctrl/⌘
// Enter creates and opens, Escape (or leaving it empty) closes. A refusal shows under the field;
// one with a suggested name reads "<message> · ↵ creates ‘<hint>’", and Enter again with the same
// text creates under the suggestion.
import { useEffect, useRef, useState } from "preact/hooks";
import { isApplePlatform } from "../shell/keys";

export interface CreateRefusal {
  message: string;
  hint?: string;
}

/** Creates `title` (and opens it when `open`); answers null on success, else the refusal. */
export type CreateHandler = (title: string, open: boolean) => Promise<CreateRefusal | null>;

export function InlineCreate({ label, placeholder, create }: { label: string; placeholder?: string; create: CreateHandler }) {
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState("");
  const [refusal, setRefusal] = useState<(CreateRefusal & { text: string }) | null>(null);
  const busy = useRef(false);
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (editing) field.current?.focus();
  }, [editing]);

  const close = () => {
    setEditing(false);
    setText("");
    setRefusal(null);
  };

  const submit = async (open: boolean) => {
    const typed = text.trim();
    if (!typed || busy.current) return;
    const title = refusal?.hint && refusal.text === typed ? refusal.hint : typed;
    busy.current = true;
    const answer = await create(title, open).finally(() => (busy.current = false));
    if (answer) {
      setRefusal({ ...answer, text: typed });
      return;
    }
    if (open) close();
    else {
      setText("");
      setRefusal(null);
    }
  };

  if (!editing) {
    return (
      <div class="inline-create">
        <button type="button" class="inline-create-open" onClick={() => setEditing(true)}>
          <span aria-hidden="true">+</span> {label}
        </button>
      </div>
    );
  }
  const shown = refusal ? (refusal.hint ? `${refusal.message} · ↵ creates ‘${refusal.hint}’` : refusal.message) : "";
  return (
    <div class="inline-create">
      <span aria-hidden="true">+</span>
      <input
        type="text"
        aria-label={label}
        placeholder={placeholder ?? label}
        value={text}
        ref={field}
        aria-invalid={refusal ? "true" : undefined}
        onInput={(event) => setText(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") {
            event.preventDefault();
            void submit(isApplePlatform() ? event.metaKey : event.ctrlKey);
          } else if (event.key === "Escape") {
            event.preventDefault();
            event.stopPropagation();
            close();
          }
        }}
        onBlur={() => {
          if (!text.trim()) close();
        }}
      />
      <span class="inline-create-hints" aria-hidden="true">
        <kbd>↵ create</kbd> <kbd>⌘↵ create and open</kbd> <kbd>esc</kbd>
      </span>
      {shown && (
        <p class="field-error" role="alert">
          {shown}
        </p>
      )}
    </div>
  );
}
