// A separator that resizes an area: dragged with the primary button (following the pointer once
// per frame) or moved with the keys of `keyArea`; sizes are stored in the `panes` preference,
// after 300 ms of quiet for keys and at once for the end of a drag, collapse and reset.
import { signal } from "@preact/signals";
import { useEffect, useRef } from "preact/hooks";
import { getPref, setPref } from "../preferences";
import { areaSize, keyArea, readStoredArea, releaseArea, type AreaKey, type SeparatorKey, type StoredArea } from "./areaSizes";

const QUIET_MS = 300;

/** Live drag values, per area. */
const live = signal<Partial<Record<AreaKey, number>>>({});

export function storedArea(key: AreaKey): StoredArea | undefined {
  const panes = getPref<unknown>("panes");
  return typeof panes === "object" && panes !== null ? readStoredArea((panes as Record<string, unknown>)[key]) : undefined;
}

export function storeArea(key: AreaKey, value: StoredArea | undefined): void {
  const panes = getPref<unknown>("panes");
  const next: Record<string, unknown> = typeof panes === "object" && panes !== null ? { ...(panes as Record<string, unknown>) } : {};
  if (value === undefined) delete next[key];
  else next[key] = value;
  setPref("panes", next);
}

/** The area's wanted size now: the live drag value, else its stored size or default; null when collapsed. */
export function wantedSize(key: AreaKey, windowWidth: number): number | null {
  return areaSize(key, storedArea(key), windowWidth, live.value[key]);
}

const SEPARATOR_KEYS = new Set<string>(["ArrowLeft", "ArrowRight", "Home", "End", "Enter"]);

/**
 * `edge` names the area's edge the separator sits on; a drag to x makes the area reach from its
 * other edge to x.
 */
export function AreaSeparator({ area, label, size, edge }: { area: AreaKey; label: string; size: number; edge: () => number }) {
  const pending = useRef<{ timer: number; value: StoredArea | undefined } | null>(null);
  const flush = () => {
    if (!pending.current) return;
    window.clearTimeout(pending.current.timer);
    storeArea(area, pending.current.value);
    pending.current = null;
    live.value = { ...live.value, [area]: undefined };
  };
  useEffect(() => flush, []);

  return (
    <div
      class="area-separator"
      role="separator"
      aria-label={label}
      aria-orientation="vertical"
      aria-valuenow={Math.round(size)}
      tabIndex={0}
      onKeyDown={(event) => {
        if (!SEPARATOR_KEYS.has(event.key) || event.ctrlKey || event.metaKey || event.altKey) return;
        event.preventDefault();
        const stored = pending.current ? pending.current.value : storedArea(area);
        const value = keyArea(area, stored, event.key as SeparatorKey, event.shiftKey, window.innerWidth);
        if (pending.current) window.clearTimeout(pending.current.timer);
        pending.current = { value, timer: window.setTimeout(flush, QUIET_MS) };
        live.value = { ...live.value, [area]: value === undefined ? undefined : (areaSize(area, value, window.innerWidth) ?? undefined) };
        if (event.key === "Enter") flush();
      }}
      onPointerDown={(event) => {
        if (event.button !== 0) return;
        event.preventDefault();
        const separator = event.currentTarget;
        separator.setPointerCapture(event.pointerId);
        const from = edge();
        let frame = 0;
        let last = size;
        const move = (moved: PointerEvent) => {
          last = Math.abs(from - moved.clientX);
          if (frame) return;
          frame = requestAnimationFrame(() => {
            frame = 0;
            live.value = { ...live.value, [area]: last };
          });
        };
        const release = () => {
          cancelAnimationFrame(frame);
          separator.removeEventListener("pointermove", move);
          separator.removeEventListener("pointerup", release);
          separator.removeEventListener("pointercancel", release);
          storeArea(area, releaseArea(area, storedArea(area), last, window.innerWidth));
          live.value = { ...live.value, [area]: undefined };
        };
        separator.addEventListener("pointermove", move);
        separator.addEventListener("pointerup", release);
        separator.addEventListener("pointercancel", release);
      }}
    />
  );
}
