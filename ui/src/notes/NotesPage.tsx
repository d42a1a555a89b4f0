// The journal in the workspace's single pane: the home at #/notes, an entry at #/notes/<slug>.
import "./journal.css";
import { appState } from "../core/appState";
import { writeContext } from "../core/writeContext";
import { EntryView } from "./EntryView";
import { JournalHome } from "./JournalHome";
import { journalPage } from "./journalPage";
import { saveAllWork } from "./saveAll";

export function NotesPage({ slug }: { slug?: string }) {
  if (!appState.ready.value) return null;
  if (!slug) return <JournalHome />;
  return (
    <EntryView
      slug={slug}
      onBack={() => {
        void saveAllWork().then((saved) => {
          if (saved) writeContext().go("#/notes");
          else journalPage.alert.value = "Not saved. Your text is still here.";
        });
      }}
    />
  );
}
