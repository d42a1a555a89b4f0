// The page links of a stretch of note text, with where their shown label sits and what they point
// at. The core finds them (its reference scanner skips code, fences and attachment lines) and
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

/** The page links of `text`, which starts at position `offset` of the document. */
export function pageLinksIn(text: string, offset: number): PageLink[] {
  const links: PageLink[] = [];
  for (const found of ask<ScannedReference[]>("scanReferences", { text })) {
    if (found.kind !== "wikilink" || text[found.start - 1] === "!") continue;
    const node = read<ResolvedNode[]>("inlineView", { text: found.raw }).find((each) => each.t === "wikilink");
    const bar = found.raw.indexOf("|");
    const labelStart = found.label !== undefined && bar >= 0 ? bar + 1 : 2;
    links.push({
      from: offset + found.start,
      to: offset + found.end,
      labelFrom: offset + found.start + labelStart,
      labelTo: offset + found.end - 2,
      ref: node?.ref,
      broken: node?.broken,
    });
  }
  return links;
}
