// The tools around one note editor: the formatting toolbar, the link form, the suggestion list,
// the chapter navigator and the status line with the formatting guide. The find bar (`FindBar`)
// goes above the text.
import "./tools.css";
import { useState } from "preact/hooks";
import { ChapterNavigator } from "./ChapterNavigator";
import { EditorToolsState } from "./editorToolsState";
import { FormatToolbar } from "./FormatToolbar";
import { LinkFormPanel } from "./LinkFormPanel";
import { useNoteFacts } from "./noteFacts";
import { StatusLine } from "./StatusLine";
import { SuggestionList } from "./SuggestionList";

/** One set of tools for the lifetime of an editor component; its `extension` goes into the view. */
export function useEditorTools(): EditorToolsState {
  const [tools] = useState(() => new EditorToolsState());
  return tools;
}

export function EditorTools({ id, tools }: { id: string; tools: EditorToolsState }) {
  const facts = useNoteFacts(tools);
  return (
    <>
      <FormatToolbar tools={tools} />
      <LinkFormPanel tools={tools} />
      <SuggestionList tools={tools} />
      <ChapterNavigator tools={tools} chapters={facts?.chapters ?? []} />
      <StatusLine id={id} tools={tools} facts={facts} />
    </>
  );
}

export { FindBar } from "./FindBar";
