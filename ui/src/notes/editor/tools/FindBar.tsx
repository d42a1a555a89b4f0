// Find in note: shown above an entry opened from a search with a query; it selects the first match
// of the query (as the core highlights it) in the text.
import { useEffect, useState } from "preact/hooks";
import type { EditorToolsState } from "./editorToolsState";
import { findRequest } from "./findRequest";

export function FindBar({ tools, id }: { tools: EditorToolsState; id: string }) {
  const request = findRequest.value;
  const [outcome, setOutcome] = useState("");
  // Leaving the entry ends its search.
  useEffect(
    () => () => {
      if (findRequest.peek()?.id === id) findRequest.value = null;
    },
    [id],
  );
  if (!request || request.id !== id) return null;
  const find = () => {
    if (!tools.view) setOutcome("Open a note to locate a match.");
    else setOutcome(tools.selectMatch(request.query) ? "Match selected in note" : "No match in note text. The result may be in an attachment or title.");
  };
  return (
    <div class="find-bar" role="search" aria-label="Find in note">
      <span class="find-query">Search: {request.query}</span>
      <button type="button" onClick={find}>
        Find match in note
      </button>
      <button type="button" class="link-button" onClick={() => (findRequest.value = null)}>
        Close
      </button>
      <span class="find-outcome" role="status">
        {outcome}
      </span>
    </div>
  );
}
