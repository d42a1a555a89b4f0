// The list of people, tags and pages the text before the caret asks for. The keys stay with the
// editor (it moves the active entry and chooses); a mouse press chooses without taking the focus.
import { useMemo } from "preact/hooks";
import { FloatingPanel } from "../../../overlays/FloatingPanel";
import { OVERLAY_RANK, type Anchor } from "../../../overlays/overlayTypes";
import type { EditorToolsState } from "./editorToolsState";

export function SuggestionList({ tools }: { tools: EditorToolsState }) {
  const open = tools.suggestions.value;
  const anchor = useMemo<Anchor | null>(() => {
    const at = open && tools.view?.coordsAtPos(open.from);
    return at ? { point: { x: at.left, y: at.bottom + 4 } } : null;
  }, [open?.from, open?.kind]);
  if (!open || !anchor) return null;
  const close = () => {
    tools.closeSuggestions();
    tools.view?.focus();
  };
  return (
    <FloatingPanel anchor={anchor} rank={OVERLAY_RANK.menu} close={close} dismiss={() => tools.closeSuggestions()} class="suggestion-panel">
      <div role="listbox" aria-label="Suggestions" class="suggestion-list">
        {open.items.map((item, index) => (
          <div
            key={`${index}-${item.label}`}
            role="option"
            aria-selected={index === open.active}
            class={`suggestion${index === open.active ? " suggestion-active" : ""}${item.create || !item.meta ? " suggestion-create" : ""}`}
            onMouseDown={(event) => {
              event.preventDefault();
              void tools.choose(item);
            }}
          >
            <span class="suggestion-label">{item.label}</span>
            {item.meta && <span class="suggestion-meta">{item.meta}</span>}
          </div>
        ))}
      </div>
    </FloatingPanel>
  );
}
