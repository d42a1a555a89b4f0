// The state the note editor's tools share with one CodeMirror view: the selection, focus and text
// version they draw from, the link form and the suggestion list that are open, and the commands
// they run. `extension` goes into the editor's extensions; `EditorTools` draws the tools.
import { signal } from "@preact/signals";
import { Prec, type Extension } from "@codemirror/state";
import { EditorView, ViewPlugin, type ViewUpdate } from "@codemirror/view";
import { dispatch } from "../../../core/actions";
import { ask } from "../../../core/coreQuery";
import { showToast } from "../../../core/toasts";
import { isApplePlatform } from "../../../shell/keys";
import { commandForKey } from "./formatCommands";
import { noteText, type SuggestItem, type Suggestions } from "./noteText";
import { applyFormat, selectMatch } from "./textCommands";

/** The suggestion list's look-back: the trigger lies within 200 characters of the caret. */
const SUGGEST_WINDOW = 240;

export interface Selection {
  from: number;
  to: number;
  head: number;
}

export interface LinkForm {
  from: number;
  to: number;
  text: string;
}

export interface OpenSuggestions extends Suggestions {
  active: number;
}

export class EditorToolsState {
  view: EditorView | null = null;
  /** Rises with every change of the text. */
  readonly version = signal(0);
  readonly selection = signal<Selection>({ from: 0, to: 0, head: 0 });
  readonly focused = signal(false);
  /** Rises when the view scrolled or changed size: what floats over the text is placed again. */
  readonly layout = signal(0);
  readonly linkForm = signal<LinkForm | null>(null);
  readonly suggestions = signal<OpenSuggestions | null>(null);
  /** The "More formatting" menu is open: the toolbar stays while the focus is in it. */
  readonly menuOpen = signal(false);
  readonly extension: Extension;
  /** Escape closed the list: it stays closed until the text changes. */
  private suggestClosed = false;

  constructor() {
    const tools = this;
    this.extension = [
      ViewPlugin.define((view) => {
        tools.attach(view);
        return { update: (update: ViewUpdate) => tools.update(update), destroy: () => tools.detach(view) };
      }),
      Prec.highest(EditorView.domEventHandlers({ keydown: (event) => tools.onKeyDown(event) })),
      EditorView.domEventHandlers({ scroll: () => void (tools.layout.value += 1) }),
    ];
  }

  text(): string {
    return this.view?.state.doc.toString() ?? "";
  }

  private attach(view: EditorView): void {
    this.view = view;
    this.version.value += 1;
    const { from, to, head } = view.state.selection.main;
    this.selection.value = { from, to, head };
    this.focused.value = view.hasFocus;
  }

  private detach(view: EditorView): void {
    if (this.view !== view) return;
    this.view = null;
    this.linkForm.value = null;
    this.suggestions.value = null;
    this.focused.value = false;
  }

  private update(update: ViewUpdate): void {
    if (update.docChanged) {
      this.version.value += 1;
      this.suggestClosed = false;
    }
    if (update.selectionSet || update.docChanged) {
      const { from, to, head } = update.state.selection.main;
      this.selection.value = { from, to, head };
    }
    if (update.focusChanged) {
      this.focused.value = update.view.hasFocus;
      if (!update.view.hasFocus) this.suggestions.value = null;
    }
    if (update.geometryChanged || update.viewportChanged) this.layout.value += 1;
    const typed = update.transactions.some((transaction) => transaction.isUserEvent("input") || transaction.isUserEvent("delete"));
    if (typed || (this.suggestions.peek() && update.selectionSet)) this.suggest();
  }

  private onKeyDown(event: KeyboardEvent): boolean {
    if (event.isComposing) return false;
    if (this.suggestions.peek() && this.suggestionKey(event)) {
      event.preventDefault();
      return true;
    }
    const command = commandForKey(event, isApplePlatform());
    if (!command) return false;
    event.preventDefault();
    this.run(command.id);
    return true;
  }

  /** Runs a formatting command on the selection; "link" opens the link form. */
  run(command: string): void {
    const view = this.view;
    if (!view) return;
    if (command === "link") {
      this.openLinkForm();
      return;
    }
    applyFormat(view, command);
  }

  openLinkForm(): void {
    const view = this.view;
    if (!view) return;
    const { from, to } = view.state.selection.main;
    this.suggestions.value = null;
    this.linkForm.value = { from, to, text: view.state.sliceDoc(from, to) };
  }

  /** Writes the link over the text the form was opened on; a refused address throws its message. */
  addLink(address: string): void {
    const view = this.view;
    const form = this.linkForm.peek();
    if (!view || !form) return;
    const markdown = noteText.link(form.text, address);
    const to = Math.min(form.to, view.state.doc.length);
    const from = Math.min(form.from, to);
    view.dispatch({ changes: { from, to, insert: markdown }, selection: { anchor: from + markdown.length }, userEvent: "input.link" });
    this.closeLinkForm();
  }

  closeLinkForm(): void {
    this.linkForm.value = null;
    this.view?.focus();
  }

  /** Asks the core what the text before the caret suggests, looking back only as far as a trigger can be. */
  private suggest(): void {
    const view = this.view;
    const range = view?.state.selection.main;
    if (!view || !range || !range.empty || !view.hasFocus || this.suggestClosed) {
      this.suggestions.value = null;
      return;
    }
    const start = Math.max(0, range.head - SUGGEST_WINDOW);
    const end = Math.min(view.state.doc.length, range.head + 2);
    const found = noteText.suggest(view.state.sliceDoc(start, end), range.head - start);
    this.suggestions.value =
      found && found.items.length > 0 ? { ...found, from: found.from + start, to: found.to + start, active: 0 } : null;
  }

  private suggestionKey(event: KeyboardEvent): boolean {
    const open = this.suggestions.peek();
    if (!open || event.ctrlKey || event.metaKey || event.altKey) return false;
    const count = open.items.length;
    switch (event.key) {
      case "ArrowDown":
      case "ArrowUp":
        this.suggestions.value = { ...open, active: (open.active + (event.key === "ArrowDown" ? 1 : count - 1)) % count };
        return true;
      case "Enter":
      case "Tab":
        void this.choose(open.items[open.active]);
        return true;
      case "Escape":
        this.closeSuggestions();
        return true;
      default:
        return false;
    }
  }

  closeSuggestions(): void {
    this.suggestClosed = true;
    this.suggestions.value = null;
  }

  /** Inserts a suggestion; a create entry first creates the person, project or place. */
  async choose(item: SuggestItem): Promise<void> {
    const view = this.view;
    const open = this.suggestions.peek();
    if (!view || !open) return;
    this.suggestions.value = null;
    const doc = view.state.doc;
    let insert = item.insert;
    if (item.create) {
      insert = await createdToken(item.create.type, item.create.title);
      if (insert === undefined) return;
    }
    // The text changed while the page was being created: the place to insert is no longer known.
    if (insert === undefined || this.view !== view || view.state.doc !== doc) return;
    const text = open.kind === "[[" ? insert : `${insert} `;
    view.dispatch({ changes: { from: open.from, to: open.to, insert: text }, selection: { anchor: open.from + text.length }, userEvent: "input.complete" });
    view.focus();
  }

  /** Selects the first match of a search in the text; false when there is none. */
  selectMatch(query: string): boolean {
    return this.view !== null && selectMatch(this.view, query);
  }
}

/** Creates a person, project or place and answers its "@handle" or "#tag", or undefined after a refusal. */
async function createdToken(type: string, title: string): Promise<string | undefined> {
  const result = await dispatch("page.create", { type, title }, { quiet: true });
  const created = result?.changes.find((change) => change.kind === "rec" && change.before === null && change.id.startsWith(`${type}:`));
  if (!created) return undefined;
  const record = ask<{ handle?: string; tag?: string } | null>("record", { id: created.id });
  const token = type === "person" ? record?.handle && `@${record.handle}` : record?.tag && `#${record.tag}`;
  if (!token) return undefined;
  showToast(`Created ${title}`);
  return token;
}
