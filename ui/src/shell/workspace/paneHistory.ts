// The history of a side pane: the last 100 entries it showed, walked by its Back and Forward,
// skipping entries another pane shows now and archived or deleted ones.

export const HISTORY_LIMIT = 100;

export interface PaneHistory {
  entries: string[];
  /** The place of the entry shown now, -1 before the first. */
  index: number;
}

export const EMPTY_HISTORY: PaneHistory = { entries: [], index: -1 };

/** The pane shows `id`: it follows the current place, dropping what lay ahead. */
export function visit(history: PaneHistory, id: string): PaneHistory {
  if (history.entries[history.index] === id) return history;
  const entries = [...history.entries.slice(0, history.index + 1), id].slice(-HISTORY_LIMIT);
  return { entries, index: entries.length - 1 };
}

/** The entry `by` steps back (-1) or forward (1) that may be shown, or null. */
export function stepHistory(history: PaneHistory, by: -1 | 1, skip: (id: string) => boolean): { history: PaneHistory; id: string } | null {
  for (let index = history.index + by; index >= 0 && index < history.entries.length; index += by) {
    const id = history.entries[index];
    if (!skip(id)) return { history: { ...history, index }, id };
  }
  return null;
}
