// The regions F6 and Shift F6 cycle through, in page order: each element marked `data-region`
// that is shown and not inert. Entering a region focuses its editor text, else its selected tab,
// else its search field, else its first control.

const FOCUSABLE = "a[href], button:not([disabled]), input:not([disabled]), select, textarea, [tabindex]:not([tabindex='-1'])";

function shownRegions(): HTMLElement[] {
  return [...document.querySelectorAll<HTMLElement>("[data-region]")].filter(
    (region) => region.getClientRects().length > 0 && !region.closest("[inert]"),
  );
}

/** Focuses the best place inside a region. */
export function enterRegion(region: HTMLElement): void {
  const target =
    region.querySelector<HTMLElement>(".cm-content") ??
    region.querySelector<HTMLElement>("[role=tab][aria-selected=true]") ??
    region.querySelector<HTMLElement>("input[type=search]") ??
    region.querySelector<HTMLElement>(FOCUSABLE) ??
    region;
  target.focus();
}

/** Moves the focus to the next (1) or previous (-1) region. */
export function focusRegion(by: 1 | -1): void {
  const regions = shownRegions();
  if (regions.length === 0) return;
  const current = regions.findIndex((region) => region.contains(document.activeElement));
  const next = current < 0 ? (by === 1 ? 0 : regions.length - 1) : (current + by + regions.length) % regions.length;
  enterRegion(regions[next]);
}

/** Focuses pane n's reading surface; false when there is no such pane. */
export function focusPaneSurface(pane: number): boolean {
  const surface = document.querySelector<HTMLElement>(`[data-pane="${pane}"] [data-region=surface]`);
  if (!surface) return false;
  enterRegion(surface);
  return true;
}
