// @vitest-environment happy-dom
// The confirm dialog: its answers, the required input, one question at a time, and focus kept
// inside while it is open and given back when it closes.
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { answerConfirm, askConfirm } from "../../src/overlays/confirmHost";
import { ConfirmHost } from "../../src/overlays/ConfirmHost";
import type { ConfirmAnswer, ConfirmRequest } from "../../src/overlays/overlayTypes";
import { press, type } from "./support";

let root: HTMLElement;
let opener: HTMLButtonElement;

beforeEach(() => {
  root = document.createElement("div");
  opener = document.createElement("button");
  document.body.append(opener, root);
  act(() => render(<ConfirmHost />, root));
  opener.focus();
});

afterEach(() => {
  act(() => answerConfirm({ ok: false }));
  act(() => render(null, root));
  root.remove();
  opener.remove();
});

/** Asks, and gives the answer once there is one (null until then). */
function ask(request: ConfirmRequest): { answer: ConfirmAnswer | null } {
  const asked: { answer: ConfirmAnswer | null } = { answer: null };
  act(() => void askConfirm(request).then((answer) => (asked.answer = answer)));
  return asked;
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
const dialog = () => document.querySelector("[role=dialog]");
const button = (name: string) => [...document.querySelectorAll<HTMLButtonElement>("[role=dialog] button")].find((each) => each.textContent === name) as HTMLButtonElement;

const RENAME: ConfirmRequest = { title: "Rename", input: { label: "Entry name", value: "", required: true }, confirm: "Save name" };

describe("the confirm dialog", () => {
  it("keeps a required input from confirming while it is empty", async () => {
    const asked = ask(RENAME);
    const field = document.activeElement as HTMLInputElement;
    expect(field.closest("label")?.textContent).toContain("Entry name");
    expect(button("Save name").disabled).toBe(true);
    act(() => void press("Enter"));
    act(() => void press("Enter", { mod: true }));
    act(() => type("   "));
    act(() => void press("Enter"));
    await settle();
    expect(asked.answer).toBeNull();
    expect(dialog()).not.toBeNull();

    act(() => type("Garden"));
    expect(button("Save name").disabled).toBe(false);
    act(() => void press("Enter"));
    await settle();
    expect(asked.answer).toEqual({ ok: true, value: "Garden" });
    expect(dialog()).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it.each([
    { how: "Escape", act: () => press("Escape"), answer: { ok: false } },
    { how: "Cancel", act: () => button("Cancel").click(), answer: { ok: false } },
    { how: "the backdrop", act: () => (document.querySelector(".modal-backdrop") as HTMLElement).click(), answer: { ok: false } },
    { how: "the alternative", act: () => button("Archive instead").click(), answer: { ok: false, alt: "archive" } },
    { how: "the confirm button", act: () => button("Delete").click(), answer: { ok: true } },
    { how: "Ctrl/⌘ Enter", act: () => press("Enter", { mod: true }), answer: { ok: true } },
  ])("answers $answer for $how and gives focus back", async ({ act: step, answer }) => {
    const asked = ask({ title: "Delete Garden?", text: "Linked to Ana.", text2: "Its note is deleted with it.", confirm: "Delete", danger: true, alt: { label: "Archive instead", value: "archive" } });
    expect(dialog()?.getAttribute("aria-modal")).toBe("true");
    expect(document.getElementById(dialog()?.getAttribute("aria-labelledby") ?? "")?.textContent).toBe("Delete Garden?");
    expect(dialog()?.textContent).toContain("Its note is deleted with it.");
    expect(document.activeElement).toBe(button("Delete"));
    expect(button("Delete").classList.contains("danger-button")).toBe(true);
    act(() => void step());
    await settle();
    expect(asked.answer).toEqual(answer);
    expect(document.activeElement).toBe(opener);
  });

  it("answers an earlier question as cancelled when asked again, and keeps focus inside", async () => {
    const earlier = ask({ title: "Export CSV?", confirm: "Export CSV" });
    const later = ask({ ...RENAME, input: { label: "Entry name", value: "Garden" } });
    await settle();
    expect(earlier.answer).toEqual({ ok: false });
    expect(document.querySelectorAll("[role=dialog]")).toHaveLength(1);
    const field = document.activeElement as HTMLInputElement;
    expect(field.value).toBe("Garden");

    act(() => opener.focus());
    expect(document.activeElement).toBe(field);
    act(() => void press("Tab", { shift: true }));
    expect(document.activeElement).toBe(button("Save name"));
    act(() => void press("Tab"));
    expect(document.activeElement).toBe(field);

    act(() => void press("Enter", { mod: true }));
    await settle();
    expect(later.answer).toEqual({ ok: true, value: "Garden" });
    expect(document.activeElement).toBe(opener);
  });
});
