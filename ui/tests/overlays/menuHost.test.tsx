// @vitest-environment happy-dom
// The menu host: which items a search lists, the keyboard and pointer, keep items, and focus
// going back to the anchor; Escape closes a menu before the dialog under it.
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { answerConfirm, askConfirm } from "../../src/overlays/confirmHost";
import { closeMenu, listedItems, openMenu } from "../../src/overlays/menuHost";
import { closeTopOverlay } from "../../src/overlays/overlayStack";
import { OverlayHosts } from "../../src/overlays/OverlayHosts";
import type { ConfirmAnswer, MenuItem } from "../../src/overlays/overlayTypes";
import { press, type } from "./support";

const run = () => {};
const ITEMS: MenuItem[] = [
  { label: "Page", group: "page" },
  { label: "Rename", group: "page", run, kbd: "e" },
  { label: "Move to…", group: "page", run },
  { label: "", separator: true },
  { label: "Archive", run, disabled: "This is you. It can't be archived." },
  { label: "Colour", group: "look" },
  { label: "Češnja", group: "look", run },
  { label: "Open in new window", run, searchOnly: true },
];

describe("menu search", () => {
  it.each([
    { search: "", listed: ["Page", "Rename", "Move to…", "", "Archive", "Colour", "Češnja"] },
    { search: "o", listed: ["Page", "Move to…"] },
    { search: "op", listed: ["Open in new window"] },
    { search: " CES ", listed: ["Colour", "Češnja"] },
    { search: "arch", listed: [] },
    { search: "zzz", listed: [] },
  ])("lists $listed for the search $search", ({ search, listed }) => {
    expect(listedItems(ITEMS, search).map((item) => item.label)).toEqual(listed);
  });
});

let root: HTMLElement;
let anchor: HTMLButtonElement;

beforeEach(() => {
  root = document.createElement("div");
  anchor = document.createElement("button");
  anchor.textContent = "More";
  document.body.append(anchor, root);
  act(() => render(<OverlayHosts />, root));
  anchor.focus();
});

afterEach(() => {
  act(() => closeMenu());
  act(() => answerConfirm({ ok: false }));
  act(() => render(null, root));
  root.remove();
  anchor.remove();
});

const shownLabels = () => [...document.querySelectorAll(".menu-item .menu-label")].map((label) => label.textContent);
const activeLabel = () => document.querySelector(".menu-item-active .menu-label")?.textContent ?? null;
const menuOpen = () => document.querySelector("[role=menu]") !== null;
/** Runs a step inside `act` and gives back what it returned. */
function acted<T>(step: () => T): T {
  let result: T | undefined;
  act(() => void (result = step()));
  return result as T;
}

describe("the menu host", () => {
  it("searches, moves through the choosable items with wrapping, and runs the chosen one from its anchor", () => {
    const moved = vi.fn(() => expect(document.activeElement).toBe(anchor));
    const items = ITEMS.map((item) => (item.label === "Move to…" ? { ...item, run: moved } : item));
    act(() => openMenu(items, { anchor: { element: anchor }, search: "Search actions…" }));
    expect(document.activeElement?.getAttribute("placeholder")).toBe("Search actions…");
    expect(document.querySelector("[role=menu]")?.getAttribute("aria-label")).toBe("Actions");
    expect(document.querySelector("[aria-disabled=true]")?.getAttribute("title")).toBe("This is you. It can't be archived.");
    expect(activeLabel()).toBe("Rename");

    acted(() => press("ArrowUp"));
    expect(activeLabel()).toBe("Češnja");
    acted(() => press("ArrowDown"));
    acted(() => press("ArrowDown"));
    expect(activeLabel()).toBe("Move to…");
    // Home and End belong to the search field while it has the focus.
    expect(acted(() => press("Home"))).toBe(false);

    acted(() => type("zzz"));
    expect(shownLabels()).toEqual([]);
    expect(document.querySelector(".menu-empty")?.textContent).toBe("No match.");
    acted(() => type("mov"));
    expect(activeLabel()).toBe("Move to…");
    acted(() => press("Enter"));
    expect(moved).toHaveBeenCalledOnce();
    expect(menuOpen()).toBe(false);
    expect(document.activeElement).toBe(anchor);
  });

  it("chooses an item by its key hint, except a plain letter typed into the search field", () => {
    const renamed = vi.fn();
    const deleted = vi.fn();
    const items: MenuItem[] = [
      { label: "Rename", run: renamed, kbd: "E" },
      { label: "Delete…", run: deleted, kbd: "Mod+Backspace", danger: true },
    ];
    act(() => openMenu(items, { anchor: { element: anchor } }));
    acted(() => press("e", {}, document.querySelector("[role=menu]")));
    expect(renamed).toHaveBeenCalledOnce();
    expect(menuOpen()).toBe(false);

    act(() => openMenu(items, { anchor: { element: anchor }, search: "Search…" }));
    acted(() => type("e"));
    expect(renamed).toHaveBeenCalledOnce();
    expect(menuOpen()).toBe(true);
    acted(() => press("Backspace", { mod: true }));
    expect(deleted).toHaveBeenCalledOnce();
    expect(menuOpen()).toBe(false);
  });

  it("keeps a keep item open with its check toggled, until Enter", () => {
    const toggled = vi.fn();
    act(() => openMenu([{ label: "Show archived", keep: true, checked: false, run: toggled }, { label: "Sort", run }], { anchor: { element: anchor } }));
    const item = () => document.querySelector("[role=menuitemcheckbox]") as HTMLElement;
    acted(() => item().click());
    expect(item().getAttribute("aria-checked")).toBe("true");
    acted(() => press(" "));
    expect(item().getAttribute("aria-checked")).toBe("false");
    acted(() => press("Enter"));
    expect(toggled).toHaveBeenCalledTimes(3);
    expect(menuOpen()).toBe(false);
  });

  it("jumps with Home and End outside the search field, follows the pointer, and goes back from the empty search", () => {
    const back = vi.fn();
    act(() => openMenu(ITEMS, { anchor: { element: anchor }, label: "Page actions", back, search: "Search…" }));
    acted(() => press("Backspace"));
    expect(back).toHaveBeenCalledOnce();
    acted(() => press("End", {}, document.querySelector("[role=menu]")));
    expect(activeLabel()).toBe("Češnja");
    acted(() => press("Home", {}, document.querySelector("[role=menu]")));
    expect(activeLabel()).toBe("Rename");
    const archive = [...document.querySelectorAll<HTMLElement>(".menu-item")].find((item) => item.textContent?.includes("Archive"));
    acted(() => archive?.dispatchEvent(new MouseEvent("mousemove", { bubbles: true })));
    expect(activeLabel()).toBe("Rename");
    const cesnja = [...document.querySelectorAll<HTMLElement>(".menu-item")].find((item) => item.textContent?.includes("Češnja"));
    acted(() => cesnja?.dispatchEvent(new MouseEvent("mousemove", { bubbles: true })));
    expect(activeLabel()).toBe("Češnja");
    acted(() => press("Tab"));
    expect(menuOpen()).toBe(false);
    expect(document.activeElement).toBe(anchor);
  });

  it("replaces an open menu and gives focus back to the new menu's anchor", () => {
    const other = document.createElement("button");
    document.body.append(other);
    act(() => openMenu(ITEMS, { anchor: { element: anchor } }));
    act(() => openMenu([{ label: "Sort", run }], { anchor: { element: other } }));
    expect(shownLabels()).toEqual(["Sort"]);
    acted(() => press("Escape"));
    expect(menuOpen()).toBe(false);
    expect(document.activeElement).toBe(other);
    other.remove();
  });

  it.each([
    { how: "Escape on the focused element", escape: () => press("Escape") },
    { how: "the workspace's Escape", escape: () => closeTopOverlay() },
  ])("closes a menu before the dialog under it ($how)", async ({ escape }) => {
    let answer: ConfirmAnswer | null = null;
    act(() => void askConfirm({ title: "Delete Garden?", confirm: "Delete", danger: true }).then((given) => (answer = given)));
    const confirmButton = document.activeElement as HTMLElement;
    expect(confirmButton.textContent).toBe("Delete");
    act(() => openMenu(ITEMS, { anchor: { element: confirmButton }, search: "Search…" }));
    expect(document.activeElement?.closest(".floating-panel")).not.toBeNull();

    acted(escape);
    expect(menuOpen()).toBe(false);
    expect(document.querySelector("[role=dialog]")).not.toBeNull();
    expect(document.activeElement).toBe(confirmButton);

    acted(escape);
    await Promise.resolve();
    expect(document.querySelector("[role=dialog]")).toBeNull();
    expect(answer).toEqual({ ok: false });
    expect(document.activeElement).toBe(anchor);
  });
});
