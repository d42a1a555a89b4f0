// The line under a note's text: its backlinks (the button opens the details panel on them), its
// words and characters (with the locale's digit grouping, from the core) and the button that
// opens the formatting guide.
import { useRef, useState } from "preact/hooks";
import { appState } from "../../../core/appState";
import { read } from "../../../core/coreQuery";
import type { EditorToolsState } from "./editorToolsState";
import { FormatGuide } from "./FormatGuide";
import type { NoteFacts } from "./noteFacts";
import { noteText } from "./noteText";

export function StatusLine({ id, tools, facts }: { id: string; tools: EditorToolsState; facts: NoteFacts | null }) {
  const guideButton = useRef<HTMLButtonElement>(null);
  const [guideOpen, setGuideOpen] = useState(false);
  void appState.version.value;
  const backlinks = read<{ total: number }>("backlinks", { id }).total;
  return (
    <div class="note-status">
      <button
        type="button"
        class="link-button"
        onClick={(event) => event.currentTarget.dispatchEvent(new Event("kelda-show-backlinks", { bubbles: true }))}
      >
        {noteText.numberText(backlinks)} backlinks
      </button>
      {facts && (
        <>
          <span class="note-count">{noteText.numberText(facts.words)} words</span>
          <span class="note-count" title="Characters in Markdown source">
            {noteText.numberText(facts.characters)} characters
          </span>
        </>
      )}
      <button ref={guideButton} type="button" class="link-button" aria-expanded={guideOpen} onClick={() => setGuideOpen(!guideOpen)}>
        Formatting and keyboard shortcuts
      </button>
      {guideOpen && guideButton.current && <FormatGuide tools={tools} anchor={guideButton.current} onClose={() => setGuideOpen(false)} />}
    </div>
  );
}
