import { describe, expect, it } from "vitest";
import { getPref, initPrefs, isDeviceLocalKey, setPref, updatePref, type Prefs } from "../../src/shell/preferences";

describe("preferences", () => {
  it("overlays stored preferences on the defaults", () => {
    initPrefs({ theme: "light", "notes.rail": "wide" }, null);
    expect(getPref("theme")).toBe("light");
    expect(getPref("notes.rail")).toBe("wide");
    expect(getPref("deviceName")).toBe("mac");
    expect(getPref("terminal")).toEqual({ open: false });
  });

  it("keeps only device-local keys of a locked database", () => {
    initPrefs({ "lock.db": true, theme: "light", recent: ["x"], "sidebar.todos": "collapsed" }, null);
    expect(getPref("theme")).toBe("light");
    expect(getPref("sidebar.todos")).toBe("collapsed");
    expect(getPref("recent")).toEqual([]);
  });

  it.each([
    ["theme", true],
    ["panes", true],
    ["dnd.touch", true],
    ["sidebar.anything", true],
    ["lock.db", true],
    ["recent", false],
    ["todos.layout", false],
  ])("%s is device-local: %s", (key, local) => {
    expect(isDeviceLocalKey(key)).toBe(local);
  });

  it("builds a new map for every change and reports new and old", () => {
    const changes: Array<[Prefs, Prefs]> = [];
    initPrefs({}, (next, previous) => changes.push([next, previous]));
    setPref("todos.group", { today: "day" });
    updatePref<number>("counter", (value) => (value ?? 0) + 1);
    setPref("counter", undefined);
    expect(changes).toHaveLength(3);
    expect(changes[0][1]).not.toBe(changes[0][0]);
    expect(changes[1][0].counter).toBe(1);
    expect("counter" in changes[2][0]).toBe(false);
    expect(changes[2][1].counter).toBe(1);
  });
});
