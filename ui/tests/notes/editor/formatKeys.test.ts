import { describe, expect, it } from "vitest";
import { commandForKey, commandKeysText, formatCommand, keyText, type KeyEventLike } from "../../../src/notes/editor/tools/formatCommands";

function press(key: string, code: string, modifiers: Partial<KeyEventLike> = {}): KeyEventLike {
  return { key, code, ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, ...modifiers };
}

const ctrl = { ctrlKey: true };
const ctrlShift = { ctrlKey: true, shiftKey: true };
const ctrlAlt = { ctrlKey: true, altKey: true };

describe("the formatting command of a key press", () => {
  it.each([
    // Shifted digits type a layout's symbol; the physical key decides.
    [press("*", "Digit8", ctrlShift), "bullet"],
    [press("(", "Digit8", ctrlShift), "bullet"],
    [press("&", "Digit7", ctrlShift), "numbered"],
    [press("/", "Digit7", ctrlShift), "numbered"],
    [press("(", "Digit9", ctrlShift), "checklist"],
    [press(")", "Digit9", ctrlShift), "checklist"],
    [press(">", "Period", ctrlShift), "quote"],
    [press(":", "Period", ctrlShift), "quote"],
    [press("1", "Digit1", ctrlAlt), "h1"],
    [press("0", "Digit0", ctrlAlt), "text"],
    [press("`", "Backquote", ctrl), "inline-code"],
    [press("e", "KeyE", ctrl), "inline-code"],
    [press("b", "KeyB", ctrl), "bold"],
    [press("X", "KeyX", ctrlShift), "strike"],
    [press("K", "KeyK", ctrlShift), "link"],
    [press("C", "KeyC", ctrlShift), "code-block"],
    [press("c", "KeyC", ctrlAlt), "code-block"],
    [press("Backspace", "Backspace", ctrlShift), "clear"],
    // A layout of another script types no Latin letter: the physical key counts.
    [press("и", "KeyB", ctrl), "bold"],
    // A letter typed on a moved key counts as that letter (Z and Y swap on a German layout).
    [press("i", "KeyU", ctrl), "italic"],
  ])("%o runs %s", (event, command) => {
    expect(commandForKey(event, false)?.id).toBe(command);
  });

  it.each([
    [press("8", "Digit8", ctrl), "Mod-8 without Shift"],
    [press("1", "Digit1", ctrl), "Mod-1 without Alt (the workspace's pane key)"],
    [press("b", "KeyB", { ctrlKey: true, altKey: true }), "an extra Alt"],
    [press("b", "KeyB", { metaKey: true }), "⌘ off Apple systems"],
    [press("b", "KeyB"), "no modifier"],
    [press("*", "NumpadMultiply", ctrlShift), "the keypad's star"],
  ])("%o runs nothing (%s)", (event) => {
    expect(commandForKey(event, false)).toBeNull();
  });

  it("takes ⌘ as Mod on Apple systems, where ⌥ types a symbol instead of the letter", () => {
    expect(commandForKey(press("ç", "KeyC", { metaKey: true, altKey: true }), true)?.id).toBe("code-block");
    expect(commandForKey(press("¡", "Digit1", { metaKey: true, altKey: true }), true)?.id).toBe("h1");
    expect(commandForKey(press("b", "KeyB", ctrl), true)).toBeNull();
  });
});

describe("keys as the user reads them", () => {
  it.each([
    ["Mod-Alt-1", false, "Ctrl + Alt + 1"],
    ["Mod-Alt-1", true, "⌘ + ⌥ + 1"],
    ["Mod-Shift-.", false, "Ctrl + Shift + ."],
    ["Mod-Shift-Backspace", false, "Ctrl + Shift + Backspace"],
    [undefined, false, "—"],
  ])("%s (Apple %s) reads %s", (keys, apple, text) => {
    expect(keyText(keys, apple)).toBe(text);
  });

  it("lists every key of a command, and a dash for a command without one", () => {
    expect(commandKeysText(formatCommand("inline-code"), false)).toBe("Ctrl + E or Ctrl + `");
    expect(commandKeysText(formatCommand("table"), false)).toBe("—");
  });
});
