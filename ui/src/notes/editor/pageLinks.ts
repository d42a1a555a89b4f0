// The page links of a line of note text, with where their shown label sits and what they point
// at. The core finds them (its reference scanner skips code spans and attachment lines) and
// resolves them; this only turns its offsets into editor positions.
import { ask, read } from "../../core/coreQuery";
import type { BrokenLink, LinkedRecord } from "./linkTargets";

interface ScannedReference {
  kind: string;
  raw: string;
  start: number;
  end: number;
  label?: string;
}

interface ResolvedNode {
  t: string;
  ref?: LinkedRecord;
  broken?: BrokenLink;
}

export interface PageLink {
  from: number;
  to: number;
  /** The part shown: the label, else the target. */
  labelFrom: number;
  labelTo: number;
  ref?: LinkedRecord;
  broken?: BrokenLink;
}

// A line's page links as the scanner found them, kept by the line's text: typing scans only the
// line that changed.
const scannedLines = new Map<string, ScannedReference[]>();
const KEPT_LINES = 5000;

function scannedLinks(line: string): ScannedReference[] {
  let found = scannedLines.get(line);
  if (!found) {
    found = ask<ScannedReference[]>("scanReferences", { text: line }).filter((each) => each.kind === "wikilink" && line[each.start - 1] !== "!");
    if (scannedLines.size >= KEPT_LINES) scannedLines.clear();
    scannedLines.set(line, found);
  }
  return found;
}

/** The page links of one line of text (not inside a fenced block), which starts at `offset`. */
export function pageLinksOfLine(line: string, offset: number): PageLink[] {
  if (!line.includes("[[")) return [];
  return scannedLinks(line).map((found) => {
    const node = read<ResolvedNode[]>("inlineView", { text: found.raw }).find((each) => each.t === "wikilink");
    const bar = found.raw.indexOf("|");
    const labelStart = found.label !== undefined && bar >= 0 ? bar + 1 : 2;
    return {
      from: offset + found.start,
      to: offset + found.end,
      labelFrom: offset + found.start + labelStart,
      labelTo: offset + found.end - 2,
      ref: node?.ref,
      broken: node?.broken,
    };
  });
}
