// The text editor of one note. In live-preview mode (`inline`) it is always editing: CodeMirror with
// Markdown that looks finished except where the cursor is. Otherwise it shows the reading view and
// turns into a plain text field when clicked. Either way a draft saves itself 500 ms after the
// last keystroke, commits (final save, then the heading rename) on Escape, Ctrl/⌘ Enter, leaving
// for 150 ms or closing, and shows "Updated elsewhere" when another window changed the text.
import type { ComponentChildren, Ref } from "preact";
import { useEffect, useImperativeHandle, useRef, useState } from "preact/hooks";
import { EditorState, type Extension } from "@codemirror/state";
import { EditorView, keymap, placeholder as placeholderText } from "@codemirror/view";
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";
import { markdown, markdownKeymap, markdownLanguage } from "@codemirror/lang-markdown";
import { defaultHighlightStyle, syntaxHighlighting } from "@codemirror/language";
import { dispatch } from "../core/actions";
import { appState } from "../core/appState";
import { ask } from "../core/coreQuery";
import { adoptStored, type Draft, hasUnsavedDraft, openDraft, recordEdit, releaseDraft, renameInFlight, saveDraft, storedText, storeUpdate } from "./drafts";
import { commitDraft, leadingHeadingLine } from "./editor/commit";
import { linksChanged, livePreview } from "./editor/livePreview";
import { editorFocused } from "./editor/previewDecorations";
import { listenForNoteEvents } from "./editor/noteEvents";
import { ReadingView } from "./editor/ReadingView";

const AUTOSAVE_MS = 500;
const BLUR_COMMIT_MS = 150;

// The editor lives in a shadow root of its own: there the component's style sheets are adopted
// (constructed sheets), which the content policy allows, where a page-level <style> is refused.
const editorLook = EditorView.theme({
  "&": { minHeight: "240px", padding: "8px 4px", fontSize: "1rem" },
  "&.cm-focused": { outline: "2px solid var(--app-accent)" },
  ".cm-scroller": { fontFamily: "inherit", lineHeight: "1.6" },
  ".cm-content": { caretColor: "var(--app-text)" },
  ".cm-placeholder": { color: "var(--app-muted)" },
});

function editorRoot(host: HTMLDivElement): { root: ShadowRoot; parent: HTMLDivElement } {
  const root = host.shadowRoot ?? host.attachShadow({ mode: "open" });
  const parent = document.createElement("div");
  root.append(parent);
  return { root, parent };
}

/** Where editing opens: at the start, at the end, at a point of the window, or without focus. */
export type EditPlace = "start" | "end" | "passive" | { x: number; y: number };

/** What the editor's host can ask of it. */
export interface BodyEditorControl {
  edit(place: EditPlace): void;
  /** Saves now; resolves true when nothing is left unsaved. */
  flush(): Promise<boolean>;
}

export interface BodyEditorProps {
  id: string;
  /** The stored text and its tag. */
  source: string;
  etag: string;
  /** Live preview; otherwise the reading view, which becomes a plain text field when clicked. */
  inline?: boolean;
  /** The leading heading names the page: committing renames the page after it. */
  h1Title?: boolean;
  hideLeadingH1?: boolean;
  label?: string;
  placeholder?: string;
  /** Opens editing at the end when the editor appears. */
  focusAtEnd?: boolean;
  control?: Ref<BodyEditorControl>;
  /** Extra editor extensions (the editor tools) for the live-preview editor. */
  extensions?: Extension[];
  /** Panels drawn under the text while editing (the editor tools). */
  children?: ComponentChildren;
}

type Status = { kind: "idle" } | { kind: "error"; message: string } | { kind: "conflict"; theirs: string; etag: string };

/** The text being edited: the live-preview editor or the plain text field. */
interface Surface {
  text(): string;
  replace(text: string): void;
  focus(place: EditPlace): void;
}

function editorSurface(view: EditorView): Surface {
  return {
    text: () => view.state.doc.toString(),
    replace: (text) => view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } }),
    focus(place) {
      if (place === "passive") return;
      const anchor =
        place === "start" ? 0 : place === "end" ? view.state.doc.length : (view.posAtCoords(place) ?? view.state.doc.length);
      view.focus();
      view.dispatch({ selection: { anchor }, scrollIntoView: true, effects: editorFocused.of(null) });
    },
  };
}

function fieldSurface(field: HTMLTextAreaElement): Surface {
  return {
    text: () => field.value,
    replace: (text) => void (field.value = text),
    focus(place) {
      if (place === "passive") return;
      field.focus();
      const at = place === "start" ? 0 : field.value.length;
      field.setSelectionRange(at, at);
    },
  };
}

export function BodyEditor({
  id,
  source,
  etag,
  inline = true,
  h1Title = false,
  hideLeadingH1 = false,
  label = "Body",
  placeholder = "Write something…",
  focusAtEnd,
  control,
  extensions = [],
  children,
}: BodyEditorProps) {
  const outer = useRef<HTMLDivElement>(null);
  const host = useRef<HTMLDivElement>(null);
  const field = useRef<HTMLTextAreaElement>(null);
  const view = useRef<EditorView | null>(null);
  const surface = useRef<Surface | null>(null);
  const owned = useRef<{ draft: Draft; lease: number } | null>(null);
  const timer = useRef<number | undefined>(undefined);
  const blurTimer = useRef<number | undefined>(undefined);
  const committing = useRef<Promise<boolean> | null>(null);
  // Whether the heading names the page is settled when editing opens.
  const renames = useRef(h1Title);
  // Where to put the caret once editing has opened.
  const openAt = useRef<EditPlace>(focusAtEnd ? "end" : "passive");
  const [editing, setEditing] = useState(() => inline || Boolean(focusAtEnd) || hasUnsavedDraft(id));
  const [status, setStatus] = useState<Status>({ kind: "idle" });
  const [recovered, setRecovered] = useState(false);
  const [saving, setSaving] = useState(false);

  const showDraftError = (draft: Draft) => {
    if (draft.error) setStatus({ kind: "error", message: draft.error });
    else setStatus((current) => (current.kind === "error" ? { kind: "idle" } : current));
  };

  const save = async (auto: boolean): Promise<boolean> => {
    const held = owned.current;
    if (!held) return true;
    setSaving(true);
    const saved = await saveDraft(held.draft, held.lease, auto);
    setSaving(false);
    showDraftError(held.draft);
    return saved;
  };

  // Text that arrives from the store or the rename is not the user's edit.
  const fromStore = useRef(false);
  const showText = (text: string) => {
    const shown = surface.current;
    if (!shown || shown.text() === text) return;
    fromStore.current = true;
    shown.replace(text);
    fromStore.current = false;
  };

  const typed = (text: string) => {
    const held = owned.current;
    if (fromStore.current || !held) return;
    recordEdit(held.draft, text);
    // Stays marked until the commit: an autosave in between makes the new heading the sent one.
    if (renames.current && leadingHeadingLine(text) !== leadingHeadingLine(held.draft.sent)) held.draft.renameHeading = true;
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => void save(true), AUTOSAVE_MS);
  };

  /** Final save and heading rename; outside live preview, back to the reading view. */
  const commit = (): Promise<boolean> => {
    const held = owned.current;
    if (!held) return Promise.resolve(true);
    if (committing.current) return committing.current;
    window.clearTimeout(timer.current);
    window.clearTimeout(blurTimer.current);
    setSaving(true);
    const run = commitDraft(held.draft, held.lease, renames.current && (!inline || held.draft.renameHeading)).then((done) => {
      setSaving(false);
      committing.current = null;
      showText(held.draft.body);
      showDraftError(held.draft);
      if (!done) surface.current?.focus("end");
      else if (!inline) setEditing(false);
      return done;
    });
    committing.current = run;
    return run;
  };

  // Opening for editing: waits for a rename in flight, then takes the draft with a new lease.
  useEffect(() => {
    if (!editing) return;
    let closed = false;
    let editor: EditorView | null = null;
    let parent: HTMLDivElement | null = null;
    const open = () => {
      if (closed) return;
      // The store now, not the text handed down with this render: saves may have landed since.
      const stored = storedText(id) ?? { text: source, tag: etag };
      const opened = openDraft(id, stored.text, stored.tag);
      renames.current = h1Title;
      owned.current = { draft: opened.draft, lease: opened.lease };
      opened.draft.mounted = true;
      setRecovered(opened.recovered);
      showDraftError(opened.draft);
      if (inline) {
        const made = editorRoot(host.current!);
        parent = made.parent;
        editor = new EditorView({
          root: made.root,
          parent,
          state: EditorState.create({
            doc: opened.draft.body,
            extensions: [
              history(),
              markdown({ base: markdownLanguage }),
              syntaxHighlighting(defaultHighlightStyle),
              EditorView.lineWrapping,
              editorLook,
              livePreview({ hideLeadingH1 }),
              placeholderText(placeholder),
              EditorView.contentAttributes.of({ "aria-label": label, "aria-multiline": "true", spellcheck: "true" }),
              extensions,
              keymap.of([
                { key: "Escape", run: () => (void commit(), true) },
                { key: "Mod-Enter", run: () => (void commit(), true) },
                ...markdownKeymap,
                ...defaultKeymap,
                ...historyKeymap,
              ]),
              EditorView.updateListener.of((update) => {
                if (update.docChanged) typed(update.state.doc.toString());
              }),
            ],
          }),
        });
        view.current = editor;
        surface.current = editorSurface(editor);
      } else {
        field.current!.value = opened.draft.body;
        surface.current = fieldSurface(field.current!);
      }
      surface.current.focus(opened.recovered && openAt.current === "passive" ? "end" : openAt.current);
      openAt.current = "passive";
      if (opened.recovered) {
        window.clearTimeout(timer.current);
        timer.current = window.setTimeout(() => void save(true), AUTOSAVE_MS);
      }
    };
    const naming = renameInFlight(id);
    if (naming) void naming.finally(open);
    else open();
    return () => {
      closed = true;
      window.clearTimeout(timer.current);
      window.clearTimeout(blurTimer.current);
      editor?.destroy();
      parent?.remove();
      view.current = null;
      surface.current = null;
      const held = owned.current;
      owned.current = null;
      if (!held) return;
      held.draft.mounted = false;
      // Closing commits, unless a commit already runs or the draft holds an error to show again.
      const running = committing.current;
      if (running || held.draft.error) {
        void (running ?? Promise.resolve()).finally(() => releaseDraft(held.draft, held.lease));
        return;
      }
      const rename = renames.current && (!inline || held.draft.renameHeading);
      void commitDraft(held.draft, held.lease, rename).finally(() => releaseDraft(held.draft, held.lease));
    };
  }, [id, editing]);

  useEffect(() => listenForNoteEvents(outer.current!, () => view.current), []);

  // The stored text changed (this window's save, or another window's).
  useEffect(() => {
    const held = owned.current;
    if (!held || !surface.current) return;
    const update = storeUpdate(held.draft, surface.current.text());
    if (update.kind === "show") showText(update.text);
    if (update.kind === "conflict") setStatus(update);
    else setStatus((current) => (current.kind === "conflict" ? { kind: "idle" } : current));
  }, [source, etag]);

  // Links are resolved again when the store changes (a created page turns a broken link whole).
  const version = appState.version.value;
  useEffect(() => {
    view.current?.dispatch({ effects: linksChanged.of(null) });
  }, [version]);

  const showBoth = (theirs: string, theirEtag: string) => {
    const held = owned.current;
    if (!held) return;
    const merged = `${held.draft.body}\n\n---\n\n<!-- Updated elsewhere -->\n${theirs}`;
    adoptStored(held.draft, theirs, theirEtag, merged);
    showText(merged);
    setStatus({ kind: "idle" });
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => void save(true), AUTOSAVE_MS);
  };

  const useTheirs = (theirs: string, theirEtag: string) => {
    const held = owned.current;
    if (!held) return;
    adoptStored(held.draft, theirs, theirEtag, theirs);
    showText(theirs);
    setStatus({ kind: "idle" });
  };

  const edit = (place: EditPlace) => {
    if (editing && surface.current) {
      surface.current.focus(place);
      return;
    }
    openAt.current = place;
    setEditing(true);
  };

  useImperativeHandle(control, () => ({
    edit,
    flush: async () => {
      const held = owned.current;
      if (!held) return true;
      window.clearTimeout(timer.current);
      return saveDraft(held.draft, held.lease, false);
    },
  }));

  // A task box in the reading view flips its line in the stored text.
  const toggleTask = (line: number) => {
    const next = ask<string>("note.toggleTask", { text: source, line });
    if (next !== source) void dispatch("body.set", { id, body: next, base: etag }, { quiet: true });
  };

  // Focus leaving the editor for 150 ms without coming back commits (not while a save error shows).
  const focusOut = () => {
    window.clearTimeout(blurTimer.current);
    blurTimer.current = window.setTimeout(() => {
      const inside = outer.current?.contains(document.activeElement) || host.current?.shadowRoot?.activeElement;
      if (!inside && owned.current && !owned.current.draft.error) void commit();
    }, BLUR_COMMIT_MS);
  };
  const focusIn = () => window.clearTimeout(blurTimer.current);

  return (
    <div class="body-editor" ref={outer} onFocusOut={editing ? focusOut : undefined} onFocusIn={focusIn}>
      {recovered && <p class="editor-note">Recovered unsaved text from this tab.</p>}
      {status.kind === "conflict" && (
        <div class="editor-banner" role="status">
          <span>Updated elsewhere</span>
          <button type="button" disabled={saving} onClick={() => showBoth(status.theirs, status.etag)}>
            Show both
          </button>
          <button type="button" disabled={saving} onClick={() => useTheirs(status.theirs, status.etag)}>
            Use theirs
          </button>
        </div>
      )}
      {inline ? (
        <div ref={host} class="editor-host" />
      ) : editing ? (
        <textarea
          ref={field}
          class="body-field"
          aria-label={label}
          placeholder={placeholder}
          spellcheck
          onInput={(event) => typed(event.currentTarget.value)}
          onKeyDown={(event) => {
            if (event.key === "Escape" || (event.key === "Enter" && (event.ctrlKey || event.metaKey))) {
              event.preventDefault();
              void commit();
            }
          }}
        />
      ) : (
        <ReadingView text={source} label={label} placeholder={placeholder} onEdit={() => edit("end")} onToggleTask={toggleTask} />
      )}
      {editing && children}
      {status.kind === "error" && (
        <div class="editor-error" role="alert">
          <p>
            Not saved. Your text is still here.{" "}
            <button type="button" onClick={() => void save(false)}>
              Try again
            </button>
          </p>
          <p>{status.message}</p>
        </div>
      )}
    </div>
  );
}
