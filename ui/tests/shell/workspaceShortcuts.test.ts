import { describe, expect, it } from "vitest";
import { normaliseShortcut, WORKSPACE_SHORTCUTS } from "../../src/shell/workspaceShortcuts";

describe("normaliseShortcut", () => {
  it.each([
    ["Mod-,", "mod+comma"],
    ["Mod-Shift-\\", "mod+shift+backslash"],
    ["Mod-Alt-Shift-f", "mod+alt+shift+f"],
    ["Shift-F6", "shift+f6"],
    ["Mod-Tab", "mod+tab"],
    ["F1", "f1"],
  ])("%s is %s", (keys, combo) => {
    expect(normaliseShortcut(keys)).toBe(combo);
  });

  it("gives every key of the table its own combination", () => {
    const combos = WORKSPACE_SHORTCUTS.flatMap((shortcut) => shortcut.keys.map(normaliseShortcut));
    expect(new Set(combos).size).toBe(combos.length);
  });
});
