// What the status line and the chapter navigator show of the text: its counts and chapters, asked
// of the core a moment after typing pauses rather than on every keystroke.
import { useEffect, useState } from "preact/hooks";
import type { EditorToolsState } from "./editorToolsState";
import { noteText, type Chapter } from "./noteText";

const PAUSE_MS = 150;

export interface NoteFacts {
  words: number;
  characters: number;
  chapters: Chapter[];
}

export function useNoteFacts(tools: EditorToolsState): NoteFacts | null {
  const version = tools.version.value;
  const [facts, setFacts] = useState<NoteFacts | null>(null);
  useEffect(() => {
    const timer = window.setTimeout(
      () => {
        if (!tools.view) return;
        const text = tools.text();
        setFacts({ ...noteText.counts(text), chapters: noteText.chapters(text) });
      },
      facts === null ? 0 : PAUSE_MS,
    );
    return () => window.clearTimeout(timer);
  }, [version]);
  return facts;
}
