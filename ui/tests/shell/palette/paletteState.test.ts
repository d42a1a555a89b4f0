// @vitest-environment happy-dom
// The palette's open state: the pane it serves, a fresh query per opening, closing with the focus
// given back, and a running choice that keeps it open.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { closePalette, openPalette, palette, paletteIsOpen, togglePalette, updatePalette } from "../../../src/shell/palette/paletteState";

let opener: HTMLButtonElement;

beforeEach(() => {
  opener = document.createElement("button");
  document.body.append(opener);
  opener.focus();
});

afterEach(() => {
  closePalette(false);
  opener.remove();
});

describe("the palette's state", () => {
  it("opens for a pane, moves to another pane keeping its query, and starts afresh after closing", () => {
    openPalette(2);
    expect(palette.value).toMatchObject({ pane: 2, addsPane: false, query: "", scope: "all", highlighted: 0, busy: false, error: "" });
    updatePalette({ query: "garden", highlighted: 3 });
    openPalette(1, true);
    expect(palette.value).toMatchObject({ pane: 1, addsPane: true, query: "garden", highlighted: 3 });
    closePalette();
    expect(paletteIsOpen.value).toBe(false);
    openPalette(1);
    expect(palette.value).toMatchObject({ query: "", addsPane: false });
  });

  it("toggles open and closed, giving the focus back, but stays open while a choice runs", () => {
    togglePalette(1);
    document.body.focus();
    updatePalette({ busy: true });
    togglePalette(1);
    expect(paletteIsOpen.value).toBe(true);
    updatePalette({ busy: false });
    togglePalette(1);
    expect(paletteIsOpen.value).toBe(false);
    expect(document.activeElement).toBe(opener);
  });

  it("leaves the focus where a choice put it when asked to", () => {
    openPalette(1);
    const field = document.createElement("input");
    document.body.append(field);
    field.focus();
    closePalette(false);
    expect(document.activeElement).toBe(field);
    field.remove();
  });
});
