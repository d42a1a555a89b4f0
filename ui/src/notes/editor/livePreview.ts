// The live preview as one editor extension: the decorations of the visible lines, the task boxes,
// links that open their record or offer to create a missing page, attachment lines edited whole,
// and the preview's look (in the editor's constructed style sheets).
import { type Extension, StateEffect } from "@codemirror/state";
import { type DecorationSet, EditorView, ViewPlugin, type ViewUpdate } from "@codemirror/view";
import { syntaxTree } from "@codemirror/language";
import { attachmentLineFilter } from "./attachmentLines";
import { openCreateMenu } from "./linkTargets";
import type { PageLink } from "./pageLinks";
import { editorFocused, hadFocus, previewDecorations, visibleLinks, type PreviewOptions } from "./previewDecorations";
import { openRoute } from "../recordRoutes";

/** The store changed: links are resolved again. */
export const linksChanged = StateEffect.define<null>();

const previewLook = EditorView.theme({
  ".cm-heading": { fontWeight: "650", lineHeight: "1.3" },
  ".cm-h1": { fontSize: "1.6em" },
  ".cm-h2": { fontSize: "1.35em" },
  ".cm-h3": { fontSize: "1.2em" },
  ".cm-h4, .cm-h5, .cm-h6": { fontSize: "1.05em" },
  ".cm-strong": { fontWeight: "700" },
  ".cm-em": { fontStyle: "italic" },
  ".cm-del": { textDecoration: "line-through" },
  ".cm-inline-code": { fontFamily: "var(--app-mono, monospace)", background: "var(--app-subtle, rgba(127,127,127,.12))", borderRadius: "3px" },
  ".cm-quote": { borderLeft: "3px solid var(--app-border, #c8c8c8)", paddingLeft: "10px" },
  ".cm-quote-dim": { color: "var(--app-muted)" },
  ".cm-list-mark": { color: "var(--app-muted)" },
  ".cm-task-done": { color: "var(--app-muted)", textDecoration: "line-through" },
  ".cm-task-box": {
    display: "inline-block",
    width: "0.95em",
    height: "0.95em",
    marginRight: "0.4em",
    verticalAlign: "-0.1em",
    border: "1.5px solid var(--app-muted)",
    borderRadius: "3px",
    cursor: "pointer",
  },
  ".cm-task-checked": { background: "var(--app-accent)", borderColor: "var(--app-accent)" },
  ".cm-page-link": { color: "var(--app-accent)", textDecoration: "underline", cursor: "pointer" },
  ".cm-broken-link": { textDecorationStyle: "dashed", opacity: "0.8" },
  ".cm-collapsed": { height: "0", padding: "0", overflow: "hidden" },
  ".cm-attachment-card": {
    display: "block",
    padding: "10px 12px",
    border: "1px solid var(--app-border, #c8c8c8)",
    borderRadius: "8px",
    color: "var(--app-muted)",
  },
});

class Preview {
  decorations: DecorationSet;
  links: PageLink[];

  constructor(
    view: EditorView,
    private readonly options: PreviewOptions,
  ) {
    this.links = visibleLinks(view.state, view.visibleRanges);
    this.decorations = previewDecorations(view.state, view.visibleRanges, this.links, options);
  }

  update(update: ViewUpdate): void {
    const relinked = update.transactions.some((tr) => tr.effects.some((effect) => effect.is(linksChanged)));
    if (update.docChanged || update.viewportChanged || relinked) this.links = visibleLinks(update.state, update.view.visibleRanges);
    const refocused = update.startState.field(hadFocus) !== update.state.field(hadFocus);
    // The syntax tree grows in the background on long texts.
    const parsed = syntaxTree(update.startState) !== syntaxTree(update.state);
    if (update.docChanged || update.viewportChanged || update.selectionSet || relinked || refocused || parsed) {
      this.decorations = previewDecorations(update.state, update.view.visibleRanges, this.links, this.options);
    }
  }

  linkAt(position: number): PageLink | undefined {
    return this.links.find((link) => link.labelFrom <= position && position <= link.labelTo);
  }
}

export function livePreview(options: PreviewOptions): Extension {
  const plugin = ViewPlugin.define((view) => new Preview(view, options), {
    decorations: (preview) => preview.decorations,
    eventHandlers: {
      mousedown(event, view) {
        const target = event.target instanceof Element ? event.target.closest("[data-ref], [data-broken]") : null;
        if (!target || event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey || event.altKey) return false;
        const link = this.linkAt(view.posAtDOM(target));
        if (!link) return false;
        event.preventDefault();
        if (link.ref) void openRoute(link.ref.href);
        else if (link.broken) openCreateMenu(link.broken, { element: target });
        return true;
      },
    },
  });
  const firstFocus = EditorView.focusChangeEffect.of((state, focusing) => (focusing && !state.field(hadFocus) ? editorFocused.of(null) : null));
  return [hadFocus, firstFocus, plugin, attachmentLineFilter, previewLook];
}
