// A note's stored text, its tag and its shown title, read fresh from the core (after pending text
// was saved, the tools act on what is stored).
import { ask } from "../../core/coreQuery";

export interface StoredNote {
  text: string;
  tag: string;
  title: string;
}

export function storedNote(id: string): StoredNote {
  const body = ask<{ text: string; tag: string } | null>("body", { id });
  return { text: body?.text ?? "", tag: body?.tag ?? "", title: ask<string>("displayTitle", { id }) };
}
