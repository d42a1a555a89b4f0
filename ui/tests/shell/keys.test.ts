// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { bindKey, bindKeysIn, comboOf, coverKeys, isEditable, keyLabels, startKeys } from "../../src/shell/keys";

function press(target: Element, init: KeyboardEventInit): KeyboardEvent {
  const event = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}

describe("comboOf", () => {
  it.each([
    [{ key: "z", ctrlKey: true }, "mod+z"],
    [{ key: "Z", ctrlKey: true, shiftKey: true }, "mod+shift+z"],
    [{ key: "\\", code: "Backslash", ctrlKey: true, altKey: true }, "mod+alt+backslash"],
    [{ key: "«", code: "BracketLeft", altKey: true }, "alt+bracketleft"],
    [{ key: ",", code: "Comma", ctrlKey: true }, "mod+comma"],
    [{ key: "?", shiftKey: true }, "?"],
    [{ key: "!", shiftKey: true }, "!"],
    [{ key: " " }, "space"],
    [{ key: "F6", shiftKey: true }, "shift+f6"],
    [{ key: "Escape" }, "escape"],
  ])("%o is %s", (init, combo) => {
    expect(comboOf(new KeyboardEvent("keydown", init))).toBe(combo);
  });
});

describe("isEditable", () => {
  it.each([
    ["<input>", true],
    ['<input type="checkbox">', false],
    ['<input type="color">', false],
    ["<textarea></textarea>", true],
    ["<select></select>", true],
    ["<button></button>", false],
    ["<canvas data-drawing-active></canvas>", true],
    ["<canvas data-drawing></canvas>", false],
  ])("%s: %s", (html, editable) => {
    document.body.innerHTML = html;
    expect(isEditable(document.body.firstElementChild)).toBe(editable);
  });
});

describe("key dispatch", () => {
  let stopKeys: () => void;
  const unbinds: Array<() => void> = [];
  const fired: string[] = [];

  beforeEach(() => {
    document.body.innerHTML = '<div id="pane"><button id="inside">b</button></div><input id="field"><button id="outside">o</button>';
    stopKeys = startKeys();
    fired.length = 0;
  });
  afterEach(() => {
    stopKeys();
    unbinds.splice(0).forEach((unbind) => unbind());
  });

  const element = (id: string) => document.getElementById(id) as HTMLElement;

  it("types g in a field, and starts a chord outside", () => {
    unbinds.push(bindKey("g t", () => void fired.push("chord")));
    const inField = press(element("field"), { key: "g" });
    expect(inField.defaultPrevented).toBe(false);
    const started = press(element("outside"), { key: "g" });
    expect(started.defaultPrevented).toBe(true);
    press(element("outside"), { key: "t" });
    expect(fired).toEqual(["chord"]);
  });

  it("fires plain keys only outside fields, unless they use mod or are allowed", () => {
    unbinds.push(bindKey("n", () => void fired.push("n")));
    unbinds.push(bindKey("mod+z", () => void fired.push("undo")));
    unbinds.push(bindKey("mod+backspace", () => void fired.push("delete")));
    unbinds.push(bindKey("x", () => void fired.push("x"), { allowInInput: true }));
    for (const init of [{ key: "n" }, { key: "z", ctrlKey: true }, { key: "Backspace", ctrlKey: true }, { key: "x" }]) {
      press(element("field"), init);
    }
    expect(fired).toEqual(["undo", "x"]);
  });

  it("tries scoped bindings whose element holds the focus before global ones, latest first", () => {
    unbinds.push(bindKey("k", () => void fired.push("global")));
    unbinds.push(bindKeysIn(element("pane"), { k: () => void fired.push("scoped") }));
    unbinds.push(bindKeysIn(element("pane"), { k: () => false }));
    element("inside").focus();
    press(element("inside"), { key: "k" });
    element("outside").focus();
    press(element("outside"), { key: "k" });
    expect(fired).toEqual(["scoped", "global"]);
  });

  it("tries only covered global bindings while covered", () => {
    unbinds.push(bindKey("escape", () => void fired.push("plain")));
    unbinds.push(bindKey("mod+k", () => void fired.push("covered"), { covered: true }));
    const release = coverKeys();
    press(element("outside"), { key: "Escape" });
    press(element("outside"), { key: "k", ctrlKey: true });
    release();
    press(element("outside"), { key: "Escape" });
    expect(fired).toEqual(["covered", "plain"]);
  });
});

describe("keyLabels", () => {
  it.each([
    ["mod+shift+z", ["Ctrl", "⇧", "Z"]],
    ["alt+backslash", ["Alt", "\\"]],
    ["g t", ["G", "T"]],
    ["escape", ["esc"]],
    ["arrowup", ["↑"]],
    ["space", ["Space"]],
  ])("%s", (combo, labels) => {
    expect(keyLabels(combo)).toEqual(labels);
  });
});
