// Saving a note's text as a template ("Template name", "Save template") and the list of templates,
// each with "Delete template".
import { useState } from "preact/hooks";
import { dispatch } from "../../core/actions";
import { appState } from "../../core/appState";
import { read } from "../../core/coreQuery";
import { saveAll } from "../saveAll";
import { storedNote } from "../files/storedNote";

interface Template {
  id: string;
  name: string;
  body: string;
}

export function TemplateTools({ id }: { id: string }) {
  void appState.version.value;
  const [name, setName] = useState("");
  const [message, setMessage] = useState<{ text: string; error: boolean } | null>(null);
  const templates = read<Template[]>("notebook.templates", {});
  const title = storedNote(id).title;

  const report = (done: boolean, success: string, failure: string) => setMessage(done ? { text: success, error: false } : { text: failure, error: true });

  const save = async () => {
    const failure = await saveAll();
    if (failure) return report(false, "", failure);
    const stored = storedNote(id);
    const template = { id: crypto.randomUUID(), name: name.trim() || stored.title.trim() || "Template", body: stored.text };
    let refusal = "";
    const done = await dispatch("kelda.template.put", { template }, { quiet: true, onError: (error) => void (refusal = error.message) });
    if (done) setName("");
    report(done !== null, "Template saved", refusal || "Could not save the template");
  };

  const remove = async (template: Template) => {
    let refusal = "";
    const done = await dispatch("kelda.template.remove", { id: template.id }, { quiet: true, onError: (error) => void (refusal = error.message) });
    if (!done) report(false, "", refusal || "Could not delete the template");
  };

  return (
    <section aria-label="Save as template" class="note-tools-section">
      <h3>Save as template</h3>
      <label>
        Template name
        <input value={name} placeholder={title} maxLength={100} onInput={(event) => setName(event.currentTarget.value)} />
      </label>
      <button type="button" onClick={() => void save()}>
        Save template
      </button>
      {message && (
        <p class={message.error ? "alert-line" : "hint"} role={message.error ? "alert" : "status"}>
          {message.text}
        </p>
      )}
      {templates.length > 0 && (
        <ul class="template-list" aria-label="Templates">
          {templates.map((template) => (
            <li key={template.id}>
              <span>{template.name}</span>
              <button type="button" onClick={() => void remove(template)}>
                Delete template
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
