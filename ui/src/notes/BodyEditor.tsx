// The text editor of one note: CodeMirror with Markdown, a draft that saves itself 500 ms after
// the last keystroke, and the conflict handling when another window changed the text meanwhile.
import { useEffect, useRef, useState } from "preact/hooks";
import { EditorState } from "@codemirror/state";
import { EditorView, keymap, placeholder as placeholderText } from "@codemirror/view";
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";
import { markdown, markdownKeymap } from "@codemirror/lang-markdown";
import { defaultHighlightStyle, syntaxHighlighting } from "@codemirror/language";
import { adoptStored, type Draft, isDirty, openDraft, recordEdit, releaseDraft, saveDraft } from "./drafts";
import { EditorTools, FindBar, useEditorTools } from "./editor/tools/EditorTools";

const AUTOSAVE_MS = 500;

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

export interface BodyEditorProps {
  id: string;
  /** The stored text and its tag. */
  source: string;
  etag: string;
  label?: string;
  placeholder?: string;
  /** Puts the cursor at the end of the text when the editor opens. */
  focusAtEnd?: boolean;
}

type Status = { kind: "idle" } | { kind: "error"; message: string } | { kind: "conflict"; theirs: string; etag: string };

export function BodyEditor({ id, source, etag, label = "Body", placeholder = "Write something…", focusAtEnd }: BodyEditorProps) {
  const host = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  const owned = useRef<{ draft: Draft; lease: number } | null>(null);
  const timer = useRef<number | undefined>(undefined);
  const [status, setStatus] = useState<Status>({ kind: "idle" });
  const [recovered, setRecovered] = useState(false);
  const [saving, setSaving] = useState(false);
  const tools = useEditorTools();

  const save = async (auto: boolean): Promise<boolean> => {
    const held = owned.current;
    if (!held) return true;
    setSaving(true);
    const saved = await saveDraft(held.draft, held.lease, auto);
    setSaving(false);
    if (held.draft.error) setStatus({ kind: "error", message: held.draft.error });
    else setStatus((current) => (current.kind === "error" ? { kind: "idle" } : current));
    return saved;
  };

  // Text that arrives from the store is not the user's edit.
  const fromStore = useRef(false);
  const setFromStore = (text: string) => {
    const editor = view.current;
    if (!editor) return;
    fromStore.current = true;
    editor.dispatch({ changes: { from: 0, to: editor.state.doc.length, insert: text } });
    fromStore.current = false;
  };

  useEffect(() => {
    const opened = openDraft(id, source, etag);
    owned.current = { draft: opened.draft, lease: opened.lease };
    setRecovered(opened.recovered);
    if (opened.draft.error) setStatus({ kind: "error", message: opened.draft.error });
    const { root, parent } = editorRoot(host.current!);
    const editor = new EditorView({
      root,
      parent,
      state: EditorState.create({
        doc: opened.draft.body,
        extensions: [
          history(),
          markdown(),
          syntaxHighlighting(defaultHighlightStyle),
          EditorView.lineWrapping,
          editorLook,
          placeholderText(placeholder),
          EditorView.contentAttributes.of({ "aria-label": label, "aria-multiline": "true", spellcheck: "true" }),
          tools.extension,
          keymap.of([
            { key: "Escape", run: () => (void save(false), true) },
            { key: "Mod-Enter", run: () => (void save(false), true) },
            ...markdownKeymap,
            ...defaultKeymap,
            ...historyKeymap,
          ]),
          EditorView.updateListener.of((update) => {
            if (!update.docChanged || fromStore.current) return;
            const held = owned.current;
            if (!held) return;
            recordEdit(held.draft, update.state.doc.toString());
            window.clearTimeout(timer.current);
            timer.current = window.setTimeout(() => void save(true), AUTOSAVE_MS);
          }),
        ],
      }),
    });
    view.current = editor;
    if (focusAtEnd || opened.recovered) {
      editor.focus();
      editor.dispatch({ selection: { anchor: editor.state.doc.length } });
    }
    if (opened.recovered) {
      window.clearTimeout(timer.current);
      timer.current = window.setTimeout(() => void save(true), AUTOSAVE_MS);
    }
    return () => {
      window.clearTimeout(timer.current);
      const held = owned.current;
      owned.current = null;
      editor.destroy();
      parent.remove();
      view.current = null;
      if (!held) return;
      if (held.draft.error) {
        releaseDraft(held.draft, held.lease);
        return;
      }
      void saveDraft(held.draft, held.lease, false).finally(() => releaseDraft(held.draft, held.lease));
    };
  }, [id]);

  // The stored text changed (this window's save, or another window's).
  useEffect(() => {
    const held = owned.current;
    if (!held || !view.current || etag === held.draft.base) return;
    // This window's own save in flight: the draft takes its new base when the save returns.
    if (held.draft.sending === source || held.draft.sent === source) return;
    if (source === held.draft.body) {
      adoptStored(held.draft, source, etag, source);
      setStatus({ kind: "idle" });
      return;
    }
    if (!isDirty(held.draft) && held.draft.pending === null) {
      adoptStored(held.draft, source, etag, source);
      setFromStore(source);
      return;
    }
    setStatus({ kind: "conflict", theirs: source, etag });
  }, [source, etag]);

  const showBoth = (theirs: string, theirEtag: string) => {
    const held = owned.current;
    const editor = view.current;
    if (!held || !editor) return;
    const merged = `${held.draft.body}\n\n---\n\n<!-- Updated elsewhere -->\n${theirs}`;
    adoptStored(held.draft, theirs, theirEtag, merged);
    editor.dispatch({ changes: { from: 0, to: editor.state.doc.length, insert: merged } });
    setStatus({ kind: "idle" });
  };

  const useTheirs = (theirs: string, theirEtag: string) => {
    const held = owned.current;
    if (!held) return;
    adoptStored(held.draft, theirs, theirEtag, theirs);
    setFromStore(theirs);
    setStatus({ kind: "idle" });
  };

  return (
    <div class="body-editor">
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
      <FindBar tools={tools} id={id} />
      <div ref={host} class="editor-host" />
      <EditorTools tools={tools} />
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
