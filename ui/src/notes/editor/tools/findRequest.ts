// A search that opened an entry (the journal's search field, the palette): the entry's find bar
// offers to select the first match of that query in its text.
import { signal } from "@preact/signals";

export interface FindRequest {
  id: string;
  query: string;
}

export const findRequest = signal<FindRequest | null>(null);

/** Remembers the query an entry is being opened with; a blank query asks for no find bar. */
export function requestFind(id: string, query: string): void {
  findRequest.value = query.trim() === "" ? null : { id, query: query.trim() };
}
