// A page showing one note's text in the reading view and in the live-preview editor, for browser
// tests of views that no application page shows yet. `window.showNote(text, plain?)` stores the
// text in a note of a fresh store (beside a page named "Garden plan" for links to resolve) and
// draws both; with `plain`, the editor is the one that reads until clicked.
import "../../src/shell/app.css";
import "../../src/notes/journal.css";
import { render } from "preact";
import { loadCore, unwrap } from "../../src/core/core";
import { appState, storeChanged } from "../../src/core/appState";
import { registerBackend } from "../../src/core/backendRegistry";
import { ask } from "../../src/core/coreQuery";
import { createLocalBackend } from "../../src/core/localBackend";
import { UndoHistory } from "../../src/core/undoHistory";
import { setWriteContext } from "../../src/core/writeContext";
import { dispatch } from "../../src/core/writePath";
import { BodyEditor } from "../../src/notes/BodyEditor";
import { ReadingView } from "../../src/notes/editor/ReadingView";
import { OverlayHosts } from "../../src/overlays/OverlayHosts";
import { defineBuildFeatures } from "../../src/shell/featureDefinitions";

declare global {
  interface Window {
    showNote(text: string, plain?: boolean): Promise<void>;
  }
}

async function createPage(type: string, title: string): Promise<string> {
  const created = await dispatch("page.create", { type, title }, { quiet: true });
  const id = created?.changes.find((change) => change.kind === "rec" && change.before === null)?.id;
  if (!id) throw new Error(`could not create ${title}`);
  return id;
}

function NoteViews({ id, plain }: { id: string; plain: boolean }) {
  void appState.version.value;
  const body = ask<{ text: string; tag: string } | null>("body", { id });
  const text = body?.text ?? "";
  return (
    <>
      <section aria-label="Reading view">
        <ReadingView text={text} label="Body" placeholder="Write something…" onEdit={() => {}} onToggleTask={() => {}} />
      </section>
      <section aria-label={plain ? "Plain editor" : "Live preview"}>
        <BodyEditor id={id} source={text} etag={body?.tag ?? ""} inline={!plain} label={plain ? "Plain" : "Body"} />
      </section>
      <OverlayHosts />
    </>
  );
}

window.showNote = async (text: string, plain = false) => {
  defineBuildFeatures();
  const core = await loadCore();
  unwrap(core.openStored(null, "journal", true));
  const local = createLocalBackend({ core, kind: "journal", save: async () => {}, loaded: () => {}, changed: storeChanged });
  registerBackend(local.backend);
  setWriteContext({ core, history: new UndoHistory(), go: (hash) => (location.hash = hash), currentPath: () => location.hash.slice(1), deviceName: () => "desk" });
  appState.ready.value = true;
  await createPage("note", "Garden plan");
  const id = await createPage("note", "Corpus");
  const base = ask<string>("bodyTag", { text: ask<{ text: string } | null>("body", { id })?.text ?? "" });
  if (!(await dispatch("body.set", { id, body: text, base }, { quiet: true }))) throw new Error("could not store the text");
  storeChanged();
  render(<NoteViews id={id} plain={plain} />, document.getElementById("views")!);
};
