// The formatting toolbar: it floats over a non-empty selection while the editor has the focus,
// above the selection when the pane has room there, else below it. Its buttons keep the focus in
// the text; "More formatting" opens the rest of the commands in the menu host.
import { useEffect, useLayoutEffect, useRef } from "preact/hooks";
import { closeMenu, menus, openMenu } from "../../../overlays/menuHost";
import { isApplePlatform } from "../../../shell/keys";
import { normaliseShortcut } from "../../../shell/workspaceShortcuts";
import type { EditorToolsState } from "./editorToolsState";
import { formatCommand, keyText } from "./formatCommands";
import { paneRect, scrollPane } from "./scrollPane";

const MORE: ReadonlyArray<readonly [string, string]> = [
  ["numbered", "1."],
  ["quote", "“"],
  ["strike", "S̶"],
  ["inline-code", "</>"],
  ["code-block", "</>"],
  ["link", "↗"],
  ["divider", "—"],
  ["table", "▦"],
  ["clear", "Tx"],
];

const GAP = 8;

/** What the toolbar shows as pressed: the marks around the selection and the cursor line's heading level. */
function pressedState(tools: EditorToolsState): { bold: boolean; italic: boolean; level: number } {
  const state = tools.view?.state;
  if (!state) return { bold: false, italic: false, level: 0 };
  const { from, to, head } = state.selection.main;
  const wrappedIn = (marker: string) => {
    const inner = state.sliceDoc(from, to);
    const inside = inner.length >= 2 * marker.length && inner.startsWith(marker) && inner.endsWith(marker);
    const outside = state.sliceDoc(from - marker.length, from) === marker && state.sliceDoc(to, to + marker.length) === marker;
    return inside || outside;
  };
  const bold = wrappedIn("**");
  const heading = /^ {0,3}(#{1,6})[ \t]/.exec(state.doc.lineAt(head).text);
  return { bold, italic: !bold && wrappedIn("*"), level: heading ? heading[1].length : 0 };
}

function ToolButton({ label, text, title, pressed, onPress }: { label: string; text: string; title: string; pressed?: boolean; onPress: () => void }) {
  return (
    <button
      type="button"
      class="format-button"
      aria-label={label}
      title={title}
      aria-pressed={pressed}
      // The selection and the focus stay in the text.
      onMouseDown={(event) => event.preventDefault()}
      onClick={onPress}
    >
      {text}
    </button>
  );
}

export function FormatToolbar({ tools }: { tools: EditorToolsState }) {
  const bar = useRef<HTMLDivElement>(null);
  const more = useRef<HTMLButtonElement>(null);
  const selection = tools.selection.value;
  const menuOpen = tools.menuOpen.value;
  const shown = (tools.focused.value || menuOpen) && selection.from !== selection.to && tools.linkForm.value === null;
  void tools.version.value;
  const layout = tools.layout.value;

  useLayoutEffect(() => {
    const view = tools.view;
    const element = bar.current;
    if (!shown || !view || !element) return;
    const start = view.coordsAtPos(selection.from);
    const end = view.coordsAtPos(selection.to);
    if (!start || !end) return;
    const pane = paneRect(scrollPane(view.dom));
    const width = Math.max(0, Math.min(408, pane.right - pane.left - 16, window.innerWidth - 16));
    element.style.width = `${width}px`;
    const height = element.offsetHeight;
    const top = Math.min(start.top, end.top);
    const y = top - GAP - height >= pane.top ? top - GAP - height : Math.max(start.bottom, end.bottom) + GAP;
    const x = Math.max(pane.left + 8, Math.min(start.left, Math.min(pane.right, window.innerWidth) - width - 8));
    element.style.left = `${x}px`;
    element.style.top = `${y}px`;
  }, [shown, selection, layout]);

  useEffect(() => {
    if (!shown) return;
    const replace = () => (tools.layout.value += 1);
    document.addEventListener("scroll", replace, true);
    window.addEventListener("resize", replace);
    return () => {
      document.removeEventListener("scroll", replace, true);
      window.removeEventListener("resize", replace);
    };
  }, [shown]);

  if (!shown) return null;
  const apple = isApplePlatform();
  const pressed = pressedState(tools);
  const button = (id: string, text: string, isPressed?: boolean, label?: string) => {
    const command = formatCommand(id);
    return (
      <ToolButton
        key={id}
        label={label ?? command.label}
        text={text}
        title={`${command.label} · ${keyText(command.keys[0], apple)}`}
        pressed={isPressed}
        onPress={() => tools.run(id)}
      />
    );
  };
  const openMore = () => {
    if (!more.current) return;
    tools.menuOpen.value = true;
    openMenu(
      MORE.map(([id, icon]) => {
        const command = formatCommand(id);
        return { label: command.label, icon, kbd: command.keys[0] && normaliseShortcut(command.keys[0]), run: () => tools.run(id) };
      }),
      { label: "More formatting", anchor: { element: more.current } },
    );
    const serial = menus.shown.peek()?.serial;
    // The menu closed (chosen, Escape, a press elsewhere): once the host has given the focus back
    // to the button, the text takes it, unless the choice opened the link form.
    const stop = menus.shown.subscribe((shown) => {
      if (shown?.serial === serial) return;
      stop();
      tools.menuOpen.value = false;
      queueMicrotask(() => {
        if (tools.linkForm.peek() === null) tools.view?.focus();
      });
    });
  };
  return (
    <div ref={bar} class="format-toolbar" role="toolbar" aria-label="Formatting">
      {button("bold", "B", pressed.bold)}
      {button("italic", "I", pressed.italic)}
      {button("text", "¶", pressed.level === 0)}
      {[1, 2, 3, 4, 5, 6].map((level) => button(`h${level}`, `H${level}`, pressed.level === level, `H${level}`))}
      {button("bullet", "•")}
      {button("checklist", "☐")}
      <button
        ref={more}
        type="button"
        class="format-button"
        aria-label="More formatting"
        title="More formatting"
        aria-haspopup="menu"
        aria-expanded={menuOpen}
        onMouseDown={(event) => event.preventDefault()}
        onClick={() => (menuOpen ? closeMenu() : openMore())}
      >
        ⋯
      </button>
    </div>
  );
}
