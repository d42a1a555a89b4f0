// Helpers for driving the overlay hosts in a document: key presses and typing as a browser
// delivers them to the focused element, and the picker host mounted for each test.
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach } from "vitest";
import { PickerHost } from "../../src/overlays/PickerHost";
import { closePicker } from "../../src/overlays/pickerHost";
import { defineBuildFeatures } from "../../src/shell/featureDefinitions";
import { resetFeatureRegistry } from "../../src/shell/featureRegistry";

/** Presses a key on the focused element (or `target`); returns whether the page took it. */
export function press(key: string, modifiers: { mod?: boolean; shift?: boolean } = {}, target: Element | null = document.activeElement): boolean {
  const event = new KeyboardEvent("keydown", {
    key,
    bubbles: true,
    cancelable: true,
    shiftKey: modifiers.shift ?? false,
    // "mod" is ⌘ on Apple systems and Ctrl elsewhere.
    ctrlKey: modifiers.mod ?? false,
    metaKey: modifiers.mod ?? false,
  });
  (target ?? document.body).dispatchEvent(event);
  return event.defaultPrevented;
}

/** Replaces the focused field's text as typing would. */
export function type(text: string, field: Element | null = document.activeElement): void {
  if (!(field instanceof HTMLInputElement)) throw new Error("no field has the focus");
  field.value = text;
  field.dispatchEvent(new Event("input", { bubbles: true }));
}

/**
 * Before each test: the build's features and the picker host rendered beside a focused anchor
 * button; after it, the picker closed and both removed. Answers the current anchor.
 */
export function mountPickerHostEachTest(): () => HTMLButtonElement {
  let root: HTMLElement;
  let anchor: HTMLButtonElement;
  beforeEach(() => {
    resetFeatureRegistry();
    defineBuildFeatures();
    root = document.createElement("div");
    anchor = document.createElement("button");
    document.body.append(anchor, root);
    act(() => render(<PickerHost />, root));
    anchor.focus();
  });
  afterEach(() => {
    act(() => closePicker());
    act(() => render(null, root));
    root.remove();
    anchor.remove();
  });
  return () => anchor;
}
