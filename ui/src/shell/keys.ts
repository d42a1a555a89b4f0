// Key bindings: key presses become normalised combinations ("mod+shift+z", chords "g t"), matched
// against scoped and global bindings, with a covered mode for overlays that take the keyboard.

export type KeyHandler = (event: KeyboardEvent) => boolean | void;

export interface BindOptions {
  allowInInput?: boolean;
  covered?: boolean;
}

interface Binding {
  combo: string;
  handler: KeyHandler;
  allowInInput: boolean;
  covered: boolean;
  element: Element | null;
}

const CHORD_MS = 1200;
const CODE_NAMES: Record<string, string> = {
  BracketLeft: "bracketleft",
  BracketRight: "bracketright",
  Backslash: "backslash",
  Slash: "slash",
  Comma: "comma",
  Period: "period",
  Backquote: "backquote",
  Semicolon: "semicolon",
  Quote: "quote",
  Minus: "minus",
  Equal: "equal",
};
const NOT_EDITABLE_INPUTS = new Set(["checkbox", "radio", "button", "submit", "range", "color"]);

export function isApplePlatform(): boolean {
  const text = `${navigator.platform ?? ""} ${navigator.userAgent ?? ""}`;
  return /Mac|iPhone|iPad/.test(text);
}

export function comboOf(event: KeyboardEvent): string {
  const mod = isApplePlatform() ? event.metaKey : event.ctrlKey;
  const parts: string[] = [];
  if (mod) parts.push("mod");
  if (event.altKey) parts.push("alt");
  const named = (mod || event.altKey) && event.code in CODE_NAMES ? CODE_NAMES[event.code] : null;
  const raw = event.key;
  const singleSymbol = raw.length === 1 && !/^[\p{L}\p{N}]$/u.test(raw);
  if (event.shiftKey && raw !== "?" && (named !== null || !singleSymbol)) parts.push("shift");
  if (named !== null) parts.push(named);
  else if (raw === "?") parts.push("?");
  else if (raw === " ") parts.push("space");
  else parts.push(raw.toLowerCase());
  return parts.join("+");
}

function focusedInside(element: Element | null): Element | null {
  let focused = element;
  while (focused?.shadowRoot?.activeElement) focused = focused.shadowRoot.activeElement;
  return focused;
}

export function isEditable(element: Element | null): boolean {
  const target = focusedInside(element);
  if (!target) return false;
  if (target instanceof HTMLElement && target.isContentEditable) return true;
  // An active drawing takes its own undo and redo keys (strokes, not the last operation).
  if (target.hasAttribute("data-drawing-active")) return true;
  const tag = target.tagName;
  if (tag === "TEXTAREA" || tag === "SELECT") return true;
  if (tag === "INPUT") return !NOT_EDITABLE_INPUTS.has((target as HTMLInputElement).type.toLowerCase());
  return false;
}

function firesInEditable(binding: Binding, combo: string): boolean {
  if (binding.allowInInput) return true;
  const parts = combo.split("+");
  const key = parts[parts.length - 1];
  if (combo === "mod+backspace" || combo === "mod+delete") return false;
  return parts.includes("mod") || parts.includes("alt") || key === "escape" || /^f\d{1,2}$/.test(key);
}

let bindings: Binding[] = [];
let coveredCount = 0;
let chordAt = -Infinity;

function add(binding: Binding): () => void {
  bindings = [...bindings, binding];
  return () => {
    bindings = bindings.filter((entry) => entry !== binding);
  };
}

export function bindKey(combo: string, handler: KeyHandler, options: BindOptions = {}): () => void {
  return add({ combo, handler, allowInInput: options.allowInInput ?? false, covered: options.covered ?? false, element: null });
}

/** Bindings that apply while the focus is inside `element`. */
export function bindKeysIn(
  element: Element,
  map: Record<string, KeyHandler>,
  options: { allowInInput?: string[] } = {},
): () => void {
  const allowed = new Set(options.allowInInput ?? []);
  const unbinds = Object.entries(map).map(([combo, handler]) =>
    add({ combo, handler, allowInInput: allowed.has(combo), covered: false, element }),
  );
  return () => unbinds.forEach((unbind) => unbind());
}

/** Enters covered mode until the returned function is called (overlays that take the keyboard). */
export function coverKeys(): () => void {
  coveredCount += 1;
  let released = false;
  return () => {
    if (!released) coveredCount -= 1;
    released = true;
  };
}

export function keysCovered(): boolean {
  return coveredCount > 0;
}

function tryCombo(event: KeyboardEvent, combo: string, focus: Element | null, editable: boolean, coveredOnly: boolean): boolean {
  const latestFirst = [...bindings].reverse().filter((binding) => binding.combo === combo);
  const scoped = coveredOnly ? [] : latestFirst.filter((binding) => binding.element !== null && focus !== null && binding.element.contains(focus));
  const global = latestFirst.filter((binding) => binding.element === null && (!coveredOnly || binding.covered));
  for (const binding of [...scoped, ...global]) {
    if (editable && !firesInEditable(binding, combo)) continue;
    if (binding.handler(event) !== false) {
      event.preventDefault();
      event.stopPropagation();
      return true;
    }
  }
  return false;
}

function onKeyDown(event: KeyboardEvent): void {
  if (event.isComposing || event.key === "Dead" || event.defaultPrevented) return;
  const combo = comboOf(event);
  const focus = document.activeElement;
  const editable = isEditable(event.target instanceof Element ? event.target : focus);
  if (coveredCount > 0) {
    tryCombo(event, combo, focus, editable, true);
    return;
  }
  const now = performance.now();
  const chordOpen = !editable && now - chordAt < CHORD_MS;
  chordAt = -Infinity;
  if (chordOpen && tryCombo(event, `g ${combo}`, focus, editable, false)) return;
  if (tryCombo(event, combo, focus, editable, false)) return;
  if (!editable && combo === "g") {
    chordAt = now;
    event.preventDefault();
  }
}

export function startKeys(): () => void {
  document.addEventListener("keydown", onKeyDown);
  return () => document.removeEventListener("keydown", onKeyDown);
}

const LABELS: Record<string, [string, string]> = {
  mod: ["⌘", "Ctrl"],
  alt: ["⌥", "Alt"],
};
const SYMBOLS: Record<string, string> = {
  shift: "⇧",
  enter: "↵",
  escape: "esc",
  backspace: "⌫",
  arrowleft: "←",
  arrowright: "→",
  arrowup: "↑",
  arrowdown: "↓",
  bracketleft: "[",
  bracketright: "]",
  backslash: "\\",
  space: "Space",
  tab: "⇥",
  home: "Home",
  end: "End",
};

/** The display parts of a combination or chord, for hints and the shortcuts list. */
export function keyLabels(combo: string): string[] {
  const apple = isApplePlatform();
  return combo
    .split(" ")
    .flatMap((part) => part.split("+"))
    .map((key) => (key in LABELS ? LABELS[key][apple ? 0 : 1] : SYMBOLS[key] ?? key.toUpperCase()));
}
