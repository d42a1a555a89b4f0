// When a part of the interface that loads on demand fails to load (an update replaced the
// files, or storage hiccuped), the page reloads itself once it is safe to do so: nothing is
// being written or edited, and the content can be reached again. Each history entry is reloaded
// this way at most once.
import { appState } from "../core/appState";
import { reloadSafe } from "../core/writeTasks";
import { isEditable, keysCovered } from "./keys";

const CHECK_MS = 2000;
/** A small file of the content itself, asked for to learn whether the content can be reached. */
const PROBE_PATH = "brand/icon-16.png";

type ReloadGuard = () => boolean;
const guards = new Set<ReloadGuard>();
let checking: ReturnType<typeof setInterval> | null = null;

/** Lets a part of the interface veto the reload (an editor with a dirty draft, an open overlay). */
export function addReloadGuard(guard: ReloadGuard): () => void {
  guards.add(guard);
  return () => guards.delete(guard);
}

function entryMarked(): boolean {
  return (history.state as { chunkReload?: boolean } | null)?.chunkReload === true;
}

function safeNow(): boolean {
  const status = appState.status.value;
  return (
    reloadSafe() &&
    !keysCovered() &&
    navigator.onLine &&
    (status === null || (status.online && status.pending === 0)) &&
    !isEditable(document.activeElement) &&
    [...guards].every((guard) => guard())
  );
}

/**
 * Whether the content can be reached. The content policy allows no fetch, so an image of the
 * content is asked for instead of the page's own address, bypassing the cache with a query.
 */
function contentReachable(): Promise<boolean> {
  return new Promise((resolve) => {
    const probe = new Image();
    probe.onload = () => resolve(true);
    probe.onerror = () => resolve(false);
    probe.src = new URL(`${PROBE_PATH}?probe=${Date.now()}`, document.baseURI).href;
  });
}

async function check(): Promise<void> {
  if (!safeNow() || !(await contentReachable()) || !safeNow()) return;
  if (checking) clearInterval(checking);
  checking = null;
  history.replaceState({ ...(history.state as object | null), chunkReload: true }, "");
  location.reload();
}

export function recoverFromChunkFailure(): void {
  appState.chunkFailed.value = true;
  if (checking !== null || entryMarked()) return;
  checking = setInterval(() => void check(), CHECK_MS);
}
