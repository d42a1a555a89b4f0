// An entry opened in the workspace: its page header, its title, the check-in form and "Your journal".
import { dispatch } from "../core/actions";
import { appState } from "../core/appState";
import { read } from "../core/coreQuery";
import { OpError } from "../core/opError";
import { BodyEditor } from "./BodyEditor";
import { CheckInForm } from "./CheckInForm";
import { EditorTools, FindBar, useEditorTools } from "./editor/tools/EditorTools";
import { EntryTitle } from "./EntryTitle";
import { NoteFileTools, noteFiles } from "./files/noteFiles";
import { journal } from "./journalCore";
import { journalPage } from "./journalPage";
import { notesCore } from "./notesCore";
import { PageHeader } from "./PageHeader";
import { saveAllWork } from "./saveAll";

export function EntryView({ slug, onBack }: { slug: string; onBack: () => void }) {
  void appState.version.value;
  const tools = useEditorTools();
  let entry;
  try {
    entry = journal.entry(slug);
  } catch (error) {
    const missing = error instanceof OpError && error.code === "not-found";
    return (
      <section class="entry-view">
        <button type="button" class="link-button" onClick={onBack}>
          ← Journal
        </button>
        <p class="alert-line" role="alert">
          {missing ? "This entry was deleted." : String(error instanceof Error ? error.message : error)}
        </p>
      </section>
    );
  }
  // A new entry opens with its text editor focused at the end.
  const focusText = journalPage.focusEntry.peek() === entry.id;
  if (focusText) journalPage.focusEntry.value = "";
  const archive = async () => {
    if (!(await saveAllWork())) return;
    if (await dispatch("page.archive", { id: entry.id })) onBack();
  };
  return (
    <article class="entry-view" key={entry.id}>
      <div class="entry-actions">
        <button type="button" class="link-button" onClick={onBack}>
          ← Journal
        </button>
        {!entry.archived && (
          <button type="button" onClick={() => void archive()}>
            Archive entry
          </button>
        )}
      </div>
      <PageHeader id={entry.id} />
      <EntryTitle id={entry.id} stored={entry.title} readOnly={entry.daily || notesCore.view(entry.id).lock !== undefined} />
      <CheckInForm entry={entry} />
      <h2 id={`journal-text-${entry.slug}`}>Your journal</h2>
      <FindBar tools={tools} id={entry.id} />
      <BodyEditor
        id={entry.id}
        source={entry.text}
        etag={entry.etag}
        label="Your journal"
        focusAtEnd={focusText}
        hideLeadingH1
        h1Title={!entry.daily && read<{ titled: boolean }>("note.titled", { id: entry.id, text: entry.text }).titled}
        extensions={[tools.extension, noteFiles(entry.id)]}
      >
        <EditorTools id={entry.id} tools={tools} />
        <NoteFileTools id={entry.id} title={entry.title || "Untitled"} tools={tools} />
      </BodyEditor>
    </article>
  );
}
