// Search text folding for the overlays' lists: accents and case never keep a match from showing.

const LETTERS: Record<string, string> = { "đ": "d", "ł": "l", "ß": "ss", "ø": "o" };

/** Decomposed with combining marks removed, đ ł ß ø as plain letters, lower case, spaces collapsed. */
export function foldText(text: string): string {
  return text
    .normalize("NFD")
    .replace(/\p{M}/gu, "")
    .toLowerCase()
    .replace(/[đłßø]/g, (letter) => LETTERS[letter])
    .replace(/\s+/g, " ")
    .trim();
}
