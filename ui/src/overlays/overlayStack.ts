// The one stack of open overlays. Each open menu, dialog, picker or sheet holds an entry with its
// rank; Escape closes the entry with the highest rank, the newest among equal ranks.
import { useEffect, useRef } from "preact/hooks";
import { OVERLAY_RANK, type OverlayRank } from "./overlayTypes";

interface Entry {
  rank: OverlayRank;
  close: () => void;
}

let entries: readonly Entry[] = [];

/** Registers an open overlay; the returned function releases its entry. */
export function openOverlay(rank: OverlayRank, close: () => void): () => void {
  const entry: Entry = { rank, close };
  entries = [...entries, entry];
  return () => {
    entries = entries.filter((each) => each !== entry);
  };
}

/** Whether an overlay is open; banners do not count, since they leave the keyboard to the page. */
export function overlayOpen(): boolean {
  return entries.some((entry) => entry.rank > OVERLAY_RANK.banner);
}

/** Closes the top overlay; false when none is open. */
export function closeTopOverlay(): boolean {
  let top: Entry | null = null;
  for (const entry of entries) if (top === null || entry.rank >= top.rank) top = entry;
  if (top === null) return false;
  const closing = top;
  entries = entries.filter((each) => each !== closing);
  closing.close();
  return true;
}

/** Holds an entry while `open`; it is released when `open` turns false or the component goes away. */
export function useOverlay(open: boolean, rank: OverlayRank, close: () => void): void {
  const latestClose = useRef(close);
  latestClose.current = close;
  useEffect(() => {
    if (!open) return;
    return openOverlay(rank, () => latestClose.current());
  }, [open, rank]);
}
