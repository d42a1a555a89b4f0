// What the write path needs from the shell: the core, the undo history and navigation. Kept
// apart from the write path itself, which is loaded on first use.
import type { UndoHistory } from "./undoHistory";
import type { CoreSession } from "./writeTypes";

export interface WriteContext {
  core: CoreSession;
  history: UndoHistory;
  /** Goes to a location. */
  go: (hash: string) => void;
  /** The location now shown, without its query. */
  currentPath: () => string;
  /** The `deviceName` preference. */
  deviceName: () => string;
}

let context: WriteContext | null = null;

export function setWriteContext(next: WriteContext | null): void {
  context = next;
}

export function writeContext(): WriteContext {
  if (context === null) throw new Error("backend not ready");
  return context;
}
