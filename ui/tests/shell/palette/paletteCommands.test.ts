// The workspace's commands offered to the palette: their order, which are offered when, and how
// the core ranks them once they reach it.
import { beforeAll, describe, expect, it } from "vitest";
import { loadCore, unwrap } from "../../../src/core/core";
import { createLocalBackend } from "../../../src/core/localBackend";
import { registerBackend } from "../../../src/core/backendRegistry";
import { setWriteContext } from "../../../src/core/writeContext";
import { dispatch } from "../../../src/core/writePath";
import { UndoHistory } from "../../../src/core/undoHistory";
import { commandsForCore, paletteCommands, type PaletteHost } from "../../../src/shell/palette/paletteCommands";
import type { CoreSession } from "../../../src/core/writeTypes";

let core: CoreSession;
const ENTRY = "note:plan";
const ARCHIVED = "note:old";

beforeAll(async () => {
  core = await loadCore();
  unwrap(core.openStored(null, "journal", true));
  const local = createLocalBackend({ core, kind: "journal", save: async () => {}, loaded: () => {}, changed: () => {} });
  registerBackend(local.backend);
  setWriteContext({ core, history: new UndoHistory(), go: () => {}, currentPath: () => "/notes", deviceName: () => "desk" });
  for (const [op, args] of [
    ["page.create", { id: ENTRY, type: "note", title: "Plan for spring" }],
    ["page.create", { id: ARCHIVED, type: "note", title: "Old plans" }],
    ["page.archive", { id: ARCHIVED }],
  ] as const) {
    expect(await dispatch(op, args, { quiet: true })).not.toBeNull();
  }
});

const nothing = () => {};

function host(change: Partial<PaletteHost> = {}): PaletteHost {
  return {
    pane: 1,
    entry: null,
    openSettings: nothing,
    showShortcuts: nothing,
    sidebar: null,
    allEntries: nothing,
    threePanes: nothing,
    addPane: nothing,
    split: { open: false, toggle: nothing },
    lock: nothing,
    theme: { dark: false, toggle: nothing },
    runPageAction: nothing,
    ...change,
  };
}

const labels = (change: Partial<PaletteHost>) => paletteCommands(host(change)).map((command) => `${command.id} ${command.label}`);
const entry = (id: string, pinned = false) => ({ id, pinned, togglePin: nothing });
const sidebar = (shown: boolean) => ({ shown, toggle: nothing, show: nothing });

describe("the palette's commands", () => {
  it("lists the workspace's, the entry's, the shell's and then the page's actions in that order", () => {
    expect(labels({ entry: entry(ENTRY), sidebar: sidebar(true) })).toEqual([
      "settings Settings",
      "recent-notes Show recent notes",
      "files Show entries",
      "keyboard-help Keyboard shortcuts",
      "library All entries",
      "three-panes Three entry panes",
      "add-pane Add entry pane",
      "split Split view",
      "sidebar Hide sidebar",
      "pin Pin tab",
      "lock Lock",
      "theme Switch colour theme",
      "page:rename Rename",
      "page:archive Archive",
      "page:copy-link Copy link",
      "page:delete Delete…",
    ]);
  });

  it.each([
    { name: "nothing open, no settings, shortcuts or sidebar", change: { openSettings: null, showShortcuts: null }, has: [], lacks: ["settings", "keyboard-help", "sidebar", "files", "pin", "page:rename"] },
    { name: "split and pinned", change: { split: { open: true, toggle: nothing }, entry: entry(ENTRY, true) }, has: ["split Close split view", "pin Unpin tab"], lacks: [] },
    { name: "a hidden sidebar", change: { sidebar: sidebar(false) }, has: ["sidebar Show sidebar"], lacks: [] },
    { name: "an entry in pane 2", change: { pane: 2 as const, entry: entry(ENTRY) }, has: ["pin Pin tab"], lacks: ["page:rename", "page:delete"] },
    { name: "an archived entry", change: { entry: entry(ARCHIVED) }, has: ["page:restore Restore", "page:rename Rename"], lacks: ["page:archive"] },
  ])("offers what works with $name", ({ change, has, lacks }) => {
    const listed = labels(change);
    for (const label of has) expect(listed).toContain(label);
    const ids = listed.map((line) => line.split(" ")[0]);
    for (const id of lacks) expect(ids).not.toContain(id);
    expect(ids).not.toContain("page:move");
  });

  it("reach the core with their groups, hints and keywords, and are ranked there", () => {
    const commands = commandsForCore(paletteCommands(host({ sidebar: sidebar(true) })));
    const rows = (query: string) =>
      (unwrap(core.call("palette.results", { query, scope: "all", commands, today: "2026-03-10", recent: [], usage: {} })) as { rows: { label: string; kbd?: string; group: string; kind: string }[] }).rows;
    expect(rows("split")[0]).toMatchObject({ label: "Split view", kbd: "Ctrl/⌘ Shift \\", kind: "command" });
    expect(rows("navigation").map((row) => row.label)).toContain("Hide sidebar");
    expect(rows("> all entr")[0]).toMatchObject({ label: "All entries", kind: "goto", group: "Go to" });
  });
});
