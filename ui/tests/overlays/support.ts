// Helpers for driving the overlay hosts in a document: key presses and typing as a browser
// delivers them to the focused element.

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
