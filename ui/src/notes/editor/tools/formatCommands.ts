// The note editor's formatting commands: ids, labels and keys. A key press matches a command by the
// key it names; digits and punctuation are matched by their physical key (`event.code`), since
// with Shift held a layout gives "*", "(" or "&" where the key says 8, 9 or 7. What a command does
// to the text is the core's `note.format`.

export interface FormatCommand {
  id: string;
  label: string;
  /** Written as in the shortcuts list: `Mod-Shift-8`; none for commands without a key. */
  keys: string[];
}

export const FORMAT_COMMANDS: readonly FormatCommand[] = [
  { id: "bold", label: "Bold", keys: ["Mod-b"] },
  { id: "italic", label: "Italic", keys: ["Mod-i"] },
  { id: "text", label: "Plain paragraph", keys: ["Mod-Alt-0"] },
  ...[1, 2, 3, 4, 5, 6].map((level) => ({ id: `h${level}`, label: `Heading ${level}`, keys: [`Mod-Alt-${level}`] })),
  { id: "bullet", label: "Bullet list", keys: ["Mod-Shift-8"] },
  { id: "numbered", label: "Numbered list", keys: ["Mod-Shift-7"] },
  { id: "checklist", label: "Checklist", keys: ["Mod-Shift-9"] },
  { id: "quote", label: "Quote", keys: ["Mod-Shift-."] },
  { id: "strike", label: "Strikethrough", keys: ["Mod-Shift-x"] },
  { id: "inline-code", label: "Inline code", keys: ["Mod-e", "Mod-`"] },
  { id: "code-block", label: "Code block", keys: ["Mod-Shift-c", "Mod-Alt-c"] },
  { id: "link", label: "Link", keys: ["Mod-Shift-k"] },
  { id: "divider", label: "Divider", keys: [] },
  { id: "table", label: "Table", keys: [] },
  { id: "clear", label: "Clear formatting", keys: ["Mod-Shift-Backspace"] },
];

export function formatCommand(id: string): FormatCommand {
  const found = FORMAT_COMMANDS.find((command) => command.id === id);
  if (!found) throw new Error(`Unknown formatting command ${id}`);
  return found;
}

interface KeyParts {
  mod: boolean;
  alt: boolean;
  shift: boolean;
  key: string;
}

function parseKey(keys: string): KeyParts {
  const parts = keys.split(/-(?=.)/);
  const key = parts.pop() as string;
  return { mod: parts.includes("Mod"), alt: parts.includes("Alt"), shift: parts.includes("Shift"), key };
}

/** The physical keys of the digits and punctuation the commands use. */
const CODES: Record<string, string> = { ".": "Period", "`": "Backquote" };

function keyMatches(key: string, event: KeyEventLike): boolean {
  if (/^\d$/.test(key)) return event.code === `Digit${key}`;
  if (key in CODES) return event.code === CODES[key];
  if (/^[a-z]$/.test(key)) {
    const typed = event.key.toLowerCase();
    // Other scripts, and ⌥ on Apple systems ("ç" for c), type no Latin letter: the physical key counts.
    return typed === key || (!/^[a-z]$/.test(typed) && event.code === `Key${key.toUpperCase()}`);
  }
  return event.key === key;
}

/** The parts of a key press the commands look at. */
export interface KeyEventLike {
  key: string;
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

/** The command a key press runs, or null. "Mod" is ⌘ on Apple systems and Ctrl elsewhere. */
export function commandForKey(event: KeyEventLike, apple: boolean): FormatCommand | null {
  const mod = apple ? event.metaKey : event.ctrlKey;
  const other = apple ? event.ctrlKey : event.metaKey;
  if (other) return null;
  for (const command of FORMAT_COMMANDS) {
    for (const keys of command.keys) {
      const parsed = parseKey(keys);
      if (parsed.mod === mod && parsed.alt === event.altKey && parsed.shift === event.shiftKey && keyMatches(parsed.key, event)) return command;
    }
  }
  return null;
}

/** A key as the user reads it: "Ctrl + Alt + 1", "⌘ + ⌥ + 1"; "—" for none. */
export function keyText(keys: string | undefined, apple: boolean): string {
  if (!keys) return "—";
  const parsed = parseKey(keys);
  const parts: string[] = [];
  if (parsed.mod) parts.push(apple ? "⌘" : "Ctrl");
  if (parsed.alt) parts.push(apple ? "⌥" : "Alt");
  if (parsed.shift) parts.push("Shift");
  parts.push(parsed.key.length === 1 ? parsed.key.toUpperCase() : parsed.key);
  return parts.join(" + ");
}

/** Every key of a command as the user reads them, joined by " or "; "—" for none. */
export function commandKeysText(command: FormatCommand, apple: boolean): string {
  return command.keys.length === 0 ? "—" : command.keys.map((keys) => keyText(keys, apple)).join(" or ");
}
