// Applying a text the core gave back for a formatting command as the smallest edit: only what lies
// between the common start and the common end changes, and a middle that was only wrapped or
// unwrapped (markers added or removed on both sides) stays untouched, so marks, cursors and the
// undo history keep their places.

export interface TextChange {
  from: number;
  to: number;
  insert: string;
}

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

function isLowSurrogate(code: number): boolean {
  return code >= 0xdc00 && code <= 0xdfff;
}

/** The replacement between the common start and end that turns `before` into `after` (empty when equal). */
export function minimalChange(before: string, after: string): TextChange {
  const shorter = Math.min(before.length, after.length);
  let start = 0;
  while (start < shorter && before.charCodeAt(start) === after.charCodeAt(start)) start += 1;
  // Never split a character written as two units.
  if (start > 0 && isHighSurrogate(before.charCodeAt(start - 1))) start -= 1;
  let end = 0;
  while (end < shorter - start && before.charCodeAt(before.length - 1 - end) === after.charCodeAt(after.length - 1 - end)) end += 1;
  if (end > 0 && isLowSurrogate(before.charCodeAt(before.length - end))) end -= 1;
  return { from: start, to: before.length - end, insert: after.slice(start, after.length - end) };
}

/** The changes that turn `before` into `after`: markers put around or taken from a kept middle are two changes. */
export function minimalChanges(before: string, after: string): TextChange[] {
  const { from, to, insert } = minimalChange(before, after);
  const removed = before.slice(from, to);
  if (removed !== "" && insert.includes(removed)) {
    const at = insert.indexOf(removed);
    return [
      { from, to: from, insert: insert.slice(0, at) },
      { from: to, to, insert: insert.slice(at + removed.length) },
    ].filter((change) => change.insert !== "");
  }
  if (insert !== "" && removed.includes(insert)) {
    const at = from + removed.indexOf(insert);
    return [
      { from, to: at, insert: "" },
      { from: at + insert.length, to, insert: "" },
    ].filter((change) => change.from !== change.to);
  }
  return [{ from, to, insert }];
}

/** A formatting command's answer: the whole new text and the selection in it. */
export interface FormatResult {
  text: string;
  from: number;
  to: number;
}

/** The edit and the new selection that a formatting answer makes of the text it was given. */
export function formatEdit(before: string, result: FormatResult): { changes: TextChange[]; selection: { anchor: number; head: number } } {
  return { changes: minimalChanges(before, result.text), selection: { anchor: result.from, head: result.to } };
}
