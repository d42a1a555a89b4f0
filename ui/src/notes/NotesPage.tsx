// The journal in the workspace's single pane: the home at #/notes, an entry at #/notes/<slug>,
// and a folder of the notes or wiki tree at #/notes/f/<id> or #/wiki/f/<id>, beside the notes tree.
import "./journal.css";
import { appState } from "../core/appState";
import { writeContext } from "../core/writeContext";
import { EntryView } from "./EntryView";
import { FolderView } from "./FolderView";
import { JournalHome } from "./JournalHome";
import { journalPage } from "./journalPage";
import { FOLDER_PREFIX } from "./notesCore";
import { NotesTree } from "./NotesTree";
import { saveAllWork } from "./saveAll";

export function NotesPage({ slug, folder }: { slug?: string; folder?: string }) {
  if (!appState.ready.value) return null;
  if (slug) {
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
  return (
    <div class="notes-layout">
      <NotesTree current={folder ? `${FOLDER_PREFIX}${folder}` : undefined} />
      {folder ? <FolderView key={folder} folder={folder} /> : <JournalHome />}
    </div>
  );
}
