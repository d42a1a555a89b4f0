// @vitest-environment happy-dom
// The sheet host: reading and writing sheet addresses, choosing a sheet's component, opening and
// closing through the location, and a dirty sheet's input coming back through "Draft discarded".
import { render } from "preact";
import { signal } from "@preact/signals";
import { useContext, useState } from "preact/hooks";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { toasts } from "../../src/core/toasts";
import { closeTopOverlay } from "../../src/overlays/overlayStack";
import { readSheetAddress, writeSheetAddress } from "../../src/overlays/sheetAddress";
import { chooseSheet, pendingSheetTitle } from "../../src/overlays/sheetChoice";
import { SheetDraft, SheetHost, type SheetProps } from "../../src/overlays/SheetHost";
import { SheetFrame } from "../../src/overlays/SheetFrame";
import { closeSheet, connectSheets, openSheet } from "../../src/overlays/sheetHost";
import { press } from "./support";

describe("sheet addresses", () => {
  it.each([
    { raw: "settings", kind: "settings", args: {} },
    { raw: "todo/item:3f2a", kind: "todo", args: { id: "item:3f2a" } },
    { raw: "new/type=note;folder=folder:inbox", kind: "new", args: { type: "note", folder: "folder:inbox" } },
    { raw: "todo/item:1;new=1", kind: "todo", args: { id: "item:1", new: "1" } },
    { raw: "event/", kind: "event", args: {} },
  ])("reads $raw", ({ raw, kind, args }) => {
    expect(readSheetAddress(raw)).toEqual({ kind, args, raw });
  });

  it.each([null, "", "/id"])("reads %j as no sheet", (raw) => {
    expect(readSheetAddress(raw)).toBeNull();
  });

  it.each<{ kind: string; args: Record<string, string>; raw: string }>([
    { kind: "settings", args: {}, raw: "settings" },
    { kind: "todo", args: { id: "item:1" }, raw: "todo/item:1" },
    { kind: "new", args: { type: "todo", date: "2026-12-17" }, raw: "new/type=todo;date=2026-12-17" },
  ])("writes $raw, which reads back", ({ kind, args, raw }) => {
    expect(writeSheetAddress(kind, args)).toBe(raw);
    expect(readSheetAddress(raw)?.args).toEqual(args);
  });
});

describe("choosing a sheet's component", () => {
  const item = async () => "item";
  const todo = async () => "todo";
  const created = async () => "new";
  const loaderOf = (raw: string, registered: Record<string, () => Promise<unknown>>, builtIn: Record<string, () => Promise<unknown>>): unknown => {
    const choice = chooseSheet(readSheetAddress(raw)!, (kind) => (Object.hasOwn(registered, kind) ? registered[kind] : undefined), builtIn);
    return "loader" in choice ? choice.loader : choice.pending;
  };

  type Loaders = Record<string, () => Promise<unknown>>;
  it.each<{ raw: string; registered: Loaders; builtIn: Loaders; chosen: unknown }>([
    { raw: "todo/item:1", registered: { item, todo }, builtIn: {}, chosen: item },
    { raw: "event/item:1", registered: { item }, builtIn: {}, chosen: item },
    { raw: "todo/new=1", registered: { item, todo }, builtIn: {}, chosen: todo },
    { raw: "item/item:1", registered: {}, builtIn: { item }, chosen: item },
    { raw: "new/type=note", registered: {}, builtIn: { new: created }, chosen: created },
    { raw: "new/type=note", registered: { new: todo }, builtIn: { new: created }, chosen: todo },
    { raw: "people-import", registered: {}, builtIn: {}, chosen: "People import" },
    { raw: "todo/item:1", registered: { todo }, builtIn: {}, chosen: "Todo" },
    { raw: "toString", registered: {}, builtIn: {}, chosen: "ToString" },
  ])("$raw shows $chosen", ({ raw, registered, builtIn, chosen }) => {
    expect(loaderOf(raw, registered, builtIn)).toBe(chosen);
  });

  it("titles pending sheets by their kind", () => {
    expect(pendingSheetTitle("stay-import")).toBe("Stay import");
  });
});

/** A sheet with one field that reports itself dirty while it holds text. */
function NoteSheet({ close, draft }: SheetProps) {
  const [text, setText] = useState(typeof draft === "string" ? draft : "");
  const setDirty = useContext(SheetDraft);
  return (
    <SheetFrame title="New note" close={close} primary={{ label: "Create note", run: () => close(), disabled: text === "" }}>
      <input
        aria-label="Name"
        value={text}
        onInput={(event) => {
          const next = event.currentTarget.value;
          setText(next);
          setDirty(next !== "", () => next);
        }}
      />
    </SheetFrame>
  );
}

const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

describe("the sheet host in a document", () => {
  const address = signal<string | null>(null);
  const history: Array<string | null> = [];
  let root: HTMLElement;
  let opener: HTMLButtonElement;
  let disconnect: () => void;

  const settle = async () => {
    for (let i = 0; i < 4; i += 1) await act(frame);
  };
  const field = () => root.querySelector<HTMLInputElement>("input[aria-label=Name]");
  const typeName = (text: string) =>
    act(() => {
      const input = field()!;
      input.value = text;
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });

  beforeEach(() => {
    history.length = 0;
    history.push(null);
    address.value = null;
    toasts.value = [];
    disconnect = connectSheets({
      address,
      set(raw, how) {
        if (how === "push") history.push(raw);
        else history[history.length - 1] = raw;
        address.value = raw;
      },
      back() {
        if (history.length < 2) return false;
        history.pop();
        address.value = history[history.length - 1];
        return true;
      },
    });
    root = document.createElement("div");
    opener = document.createElement("button");
    document.body.append(opener, root);
    act(() => render(<SheetHost registered={(kind) => (kind === "note" ? async () => ({ default: NoteSheet }) : undefined)} builtIn={{}} />, root));
    opener.focus();
  });

  afterEach(() => {
    act(() => render(null, root));
    disconnect();
    document.body.replaceChildren();
  });

  it("opens with a history entry, focuses the first field, and closing goes back and gives focus to the opener", async () => {
    act(() => openSheet("note"));
    await settle();
    expect(history).toEqual([null, "note"]);
    expect(document.activeElement).toBe(field());
    act(() => closeSheet());
    await settle();
    expect(history).toEqual([null]);
    expect(root.querySelector(".sheet-host")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("replaces an open sheet in place, and a second close removes the parameter", async () => {
    act(() => openSheet("note"));
    act(() => openSheet("stay-import"));
    await settle();
    expect(history).toEqual([null, "stay-import"]);
    expect(root.textContent).toContain("This sheet arrives with its unit.");
    expect(root.querySelector("h2")?.textContent).toBe("Stay import");
    act(() => closeSheet());
    expect(address.value).toBeNull();
  });

  it("keeps a dirty sheet's input when Escape closes it, and Undo brings it back", async () => {
    act(() => openSheet("note"));
    await settle();
    await typeName("Groceries");
    act(() => void closeTopOverlay());
    await settle();
    expect(root.querySelector(".sheet-host")).toBeNull();
    const [toast] = toasts.value;
    expect(toast.text).toBe("Draft discarded");
    expect(toast.action?.label).toBe("Undo");
    act(() => toast.action!.run());
    await settle();
    expect(field()?.value).toBe("Groceries");
  });

  it("keeps the input of a dirty sheet left through history as well", async () => {
    act(() => openSheet("note"));
    await settle();
    await typeName("Lost?");
    act(() => {
      history.pop();
      address.value = null;
    });
    expect(toasts.value.map((toast) => toast.text)).toEqual(["Draft discarded"]);
  });

  it("closes a clean sheet without a toast", async () => {
    act(() => openSheet("note"));
    await settle();
    await typeName("x");
    await typeName("");
    act(() => closeSheet());
    expect(toasts.value).toEqual([]);
  });

  it("replays a Ctrl/⌘ Enter pressed while the sheet loaded, and runs the primary action", async () => {
    let created = 0;
    const Sheet = ({ close }: SheetProps) => <SheetFrame title="Quick" close={close} primary={{ label: "Create", run: () => (created += 1) }}><input aria-label="Name" /></SheetFrame>;
    let release: (module: unknown) => void = () => {};
    act(() => render(<SheetHost registered={() => () => new Promise((resolve) => (release = resolve))} builtIn={{}} />, root));
    act(() => openSheet("quick"));
    expect(press("Enter", { mod: true }, opener)).toBe(true);
    expect(created).toBe(0);
    await act(async () => release({ default: Sheet }));
    await settle();
    expect(created).toBe(1);
    press("Enter", { mod: true });
    expect(created).toBe(2);
  });

  it("shows the load failure with Reload", async () => {
    act(() => render(<SheetHost registered={() => () => Promise.reject(new Error("gone"))} builtIn={{}} />, root));
    act(() => openSheet("quick"));
    await settle();
    expect(root.querySelector("[role=alert]")?.textContent).toBe("Vossa couldn't load this part · Reload");
  });
});
