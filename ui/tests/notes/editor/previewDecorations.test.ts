// The live preview's decorations of an editor state, against the real core: which markup is hidden
// and how lines look, away from the selection and under it.
import { beforeAll, describe, expect, it } from "vitest";
import { EditorState } from "@codemirror/state";
import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import { dispatch } from "../../../src/core/writePath";
import { editorFocused, hadFocus, previewDecorations, visibleLinks } from "../../../src/notes/editor/previewDecorations";
import { AttachmentCard, TaskBox } from "../../../src/notes/editor/previewWidgets";
import { startRealStore } from "../../support/realStore";

let gardenId = "";

beforeAll(async () => {
  await startRealStore();
  const created = await dispatch("page.create", { type: "note", title: "Garden plan" }, { quiet: true });
  gardenId = created?.changes.find((change) => change.kind === "rec" && change.before === null)?.id ?? "";
  expect(gardenId).not.toBe("");
});

/** The state of `doc`; with `cursor`, the editor has had focus and the cursor stands there. */
function stateOf(doc: string, cursor?: number): EditorState {
  const state = EditorState.create({ doc, extensions: [markdown({ base: markdownLanguage }), hadFocus] });
  if (cursor === undefined) return state;
  return state.update({ selection: { anchor: cursor }, effects: editorFocused.of(null) }).state;
}

/** The decorations written out: hidden text, marks with their text, line classes and widgets. */
function decorationsOf(state: EditorState, hideLeadingH1 = false): string[] {
  const whole = [{ from: 0, to: state.doc.length }];
  const set = previewDecorations(state, whole, visibleLinks(state, whole), { hideLeadingH1 });
  const out: string[] = [];
  set.between(0, state.doc.length, (from, to, decoration) => {
    const shape = decoration.spec as { class?: string; widget?: unknown; attributes?: Record<string, string> };
    const text = JSON.stringify(state.sliceDoc(from, to));
    if (shape.widget instanceof TaskBox) out.push(`task ${shape.widget.checked ? "checked" : "open"} ${text}`);
    else if (shape.widget instanceof AttachmentCard) out.push(`card ${shape.widget.id}`);
    else if (from === to) out.push(`line ${state.doc.lineAt(from).number} ${shape.class}`);
    else if (!shape.class) out.push(`hide ${text}`);
    else out.push(`${shape.class} ${text}${shape.attributes ? ` ${JSON.stringify(shape.attributes)}` : ""}`);
  });
  return out;
}

describe("live preview decorations", () => {
  it.each([
    ["## Plan ##", ["line 1 cm-heading cm-h2", "hide \"## \"", "hide \" ##\""]],
    ["Some **bold** and *soft* and ~~gone~~ and `code`.", [
      "cm-strong \"**bold**\"", "hide \"**\"", "hide \"**\"",
      "cm-em \"*soft*\"", "hide \"*\"", "hide \"*\"",
      "cm-del \"~~gone~~\"", "hide \"~~\"", "hide \"~~\"",
      "cm-inline-code \"`code`\"", "hide \"`\"", "hide \"`\"",
    ]],
    ["> quoted", ["line 1 cm-quote cm-quote-dim", "hide \"> \""]],
    ["- one\n- [ ] open\n* [X] done", [
      "cm-list-mark \"-\"", "task open \"- [ ] \"", "task checked \"* [X] \"", "cm-task-done \"done\"",
    ]],
    ["`[[Garden plan]]` and snake_case_word", ["cm-inline-code \"`[[Garden plan]]`\"", "hide \"`\"", "hide \"`\""]],
    ["![[kelda-attachment:file-1]]\nafter", ["card file-1"]],
    ["```\n[[Garden plan]] and **bold**\n```", []],
  ])("shows %j finished away from the cursor", (doc, expected) => {
    expect(decorationsOf(stateOf(doc)).sort()).toEqual([...expected].sort());
  });

  it("shows page links by their label, resolved or broken", () => {
    const doc = "See [[garden PLAN]], [[Garden plan|the plan]] and [[Pond]].";
    expect(decorationsOf(stateOf(doc)).sort()).toEqual([
      "hide \"[[\"",
      `cm-page-link "garden PLAN" {"data-ref":"${gardenId}"}`,
      "hide \"]]\"",
      "hide \"[[Garden plan|\"",
      `cm-page-link "the plan" {"data-ref":"${gardenId}"}`,
      "hide \"]]\"",
      "hide \"[[\"",
      "cm-page-link cm-broken-link \"Pond\" {\"data-broken\":\"Pond\"}",
      "hide \"]]\"",
    ].sort());
  });

  it("shows the raw markup on the lines under the selection once the editor has had focus", () => {
    const doc = "# Title\n\n**bold** line\n- [x] task";
    // Before the editor had focus, every line looks finished, the cursor's too.
    expect(decorationsOf(stateOf(doc))).toContain("hide \"**\"");
    const onBold = decorationsOf(stateOf(doc, doc.indexOf("bold")));
    expect(onBold).not.toContain("cm-strong \"**bold**\"");
    expect(onBold).toContain("line 1 cm-heading cm-h1");
    expect(onBold).toContain("task checked \"- [x] \"");
    const onTask = decorationsOf(stateOf(doc, doc.length));
    expect(onTask).toContain("cm-strong \"**bold**\"");
    expect(onTask).toContain("cm-list-mark \"-\"");
    expect(onTask.some((each) => each.startsWith("task"))).toBe(false);
  });

  it("collapses the leading heading and the blank lines after it, until the cursor is on it", () => {
    const doc = "\n# garden PLAN\n\n\nFirst paragraph";
    const collapsed = (state: EditorState) => decorationsOf(state, true).filter((each) => each.endsWith("cm-collapsed"));
    expect(collapsed(stateOf(doc))).toEqual(["line 2 cm-collapsed", "line 3 cm-collapsed", "line 4 cm-collapsed"]);
    expect(collapsed(stateOf(doc, doc.indexOf("\n\n\n") + 2))).toEqual(["line 2 cm-collapsed", "line 3 cm-collapsed"]);
    expect(collapsed(stateOf(doc, 3))).toEqual([]);
    expect(decorationsOf(stateOf(doc), false).filter((each) => each.endsWith("cm-collapsed"))).toEqual([]);
    expect(collapsed(stateOf("Intro\n# Later heading"))).toEqual([]);
  });
});
