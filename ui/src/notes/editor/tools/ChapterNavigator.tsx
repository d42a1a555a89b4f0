// The chapter navigator: a rail of a long note's sections (the core says when a note has chapters).
// The current entry is the last heading at or above 80 px below the top of the pane (at the bottom
// of the pane, the last heading in view); choosing an entry scrolls its heading to the top.
import { ensureSyntaxTree } from "@codemirror/language";
import type { EditorState } from "@codemirror/state";
import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import type { EditorToolsState } from "./editorToolsState";
import type { Chapter } from "./noteText";
import { paneRect, scrollPane } from "./scrollPane";

const CURRENT_LINE_PX = 80;
/** The room beside the text that the rail needs; with less it sits under the text. */
const RAIL_ROOM_PX = 180;
const RAIL_GAP_PX = 12;

/** Where the heading lines start, in text order (the n-th is the n-th chapter's). */
function headingStarts(state: EditorState): number[] {
  const starts: number[] = [];
  ensureSyntaxTree(state, state.doc.length, 40)?.iterate({
    enter: (node) => {
      if (/^(ATX|Setext)Heading\d$/.test(node.name)) starts.push(node.from);
    },
  });
  return starts;
}

/** A heading's top in window coordinates. */
function headingTop(tools: EditorToolsState, at: number): number {
  const view = tools.view!;
  return view.lineBlockAt(at).top + view.documentTop;
}

function currentChapter(tools: EditorToolsState, starts: number[]): number {
  const view = tools.view;
  if (!view || starts.length === 0) return -1;
  const pane = scrollPane(view.dom);
  const rect = paneRect(pane);
  const tops = starts.map((at) => headingTop(tools, at));
  const atBottom = pane.scrollTop + pane.clientHeight >= pane.scrollHeight - 1 && pane.scrollHeight > pane.clientHeight;
  const line = atBottom ? rect.bottom : rect.top + CURRENT_LINE_PX;
  let current = -1;
  tops.forEach((top, index) => {
    if (top <= line) current = index;
  });
  return current;
}

/** Puts the rail beside the text while the pane has room there, at the top of the visible pane. */
function placeRail(rail: HTMLElement, tools: EditorToolsState): void {
  const view = tools.view;
  if (!view) return;
  const text = view.dom.getBoundingClientRect();
  const pane = paneRect(scrollPane(view.dom));
  const beside = pane.right - text.right >= RAIL_ROOM_PX;
  rail.classList.toggle("chapter-rail", beside);
  for (const property of ["left", "top", "width", "maxHeight"] as const) rail.style[property] = "";
  if (!beside) return;
  const top = Math.max(pane.top + 8, text.top);
  rail.style.left = `${text.right + RAIL_GAP_PX}px`;
  rail.style.top = `${top}px`;
  rail.style.width = `${Math.min(240, pane.right - text.right - 2 * RAIL_GAP_PX)}px`;
  rail.style.maxHeight = `${Math.max(0, pane.bottom - top - 8)}px`;
}

export function ChapterNavigator({ tools, chapters }: { tools: EditorToolsState; chapters: Chapter[] }) {
  const rail = useRef<HTMLElement>(null);
  const [current, setCurrent] = useState(-1);
  const version = tools.version.value;
  const layout = tools.layout.value;
  useEffect(() => {
    if (chapters.length === 0 || !tools.view) return;
    const starts = headingStarts(tools.view.state);
    const follow = () => {
      setCurrent(currentChapter(tools, starts));
      if (rail.current) placeRail(rail.current, tools);
    };
    follow();
    document.addEventListener("scroll", follow, true);
    window.addEventListener("resize", follow);
    return () => {
      document.removeEventListener("scroll", follow, true);
      window.removeEventListener("resize", follow);
    };
  }, [chapters, version, layout]);
  useLayoutEffect(() => {
    if (rail.current) placeRail(rail.current, tools);
  });
  if (chapters.length === 0) return null;

  const go = (index: number) => {
    const view = tools.view;
    const at = view ? headingStarts(view.state)[index] : undefined;
    if (!view || at === undefined) return;
    const pane = scrollPane(view.dom);
    const reduced = window.matchMedia("(prefers-reduced-motion: reduce)").matches;
    pane.scrollBy({ top: headingTop(tools, at) - paneRect(pane).top, behavior: reduced ? "auto" : "smooth" });
  };
  const onKeyDown = (event: KeyboardEvent) => {
    const entries = [...(event.currentTarget as HTMLElement).querySelectorAll<HTMLButtonElement>("button")];
    const at = entries.indexOf(document.activeElement as HTMLButtonElement);
    const next =
      event.key === "ArrowDown" ? Math.min(at + 1, entries.length - 1)
      : event.key === "ArrowUp" ? Math.max(at - 1, 0)
      : event.key === "Home" ? 0
      : event.key === "End" ? entries.length - 1
      : null;
    if (next === null) return;
    event.preventDefault();
    entries[next]?.focus();
  };
  return (
    <nav ref={rail} class="chapter-navigator" aria-label="Chapters">
      <ul onKeyDown={onKeyDown}>
        {chapters.map((chapter, index) => (
          <li key={chapter.id}>
            <button
              type="button"
              class="chapter"
              aria-label={`Go to ${chapter.title}`}
              aria-current={index === current ? "location" : undefined}
              onClick={() => go(index)}
            >
              <span class="chapter-bar" style={{ width: `${Math.max(10, 28 - 5 * chapter.level)}px` }} />
              <span class="chapter-title">{chapter.title}</span>
              <span class="chapter-preview">{chapter.preview}</span>
            </button>
          </li>
        ))}
      </ul>
    </nav>
  );
}
