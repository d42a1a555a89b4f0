// The element a note scrolls in: the nearest ancestor that scrolls, else the document's. The
// editor sits in a shadow root, so the way up passes from the root to its host.

function parentOf(element: Element): Element | null {
  const root = element.getRootNode();
  return element.parentElement ?? (root instanceof ShadowRoot ? root.host : null);
}

export function scrollPane(element: Element): Element {
  for (let at = parentOf(element); at; at = parentOf(at)) {
    const overflow = getComputedStyle(at).overflowY;
    if ((overflow === "auto" || overflow === "scroll") && at.scrollHeight > at.clientHeight) return at;
  }
  return document.scrollingElement ?? document.documentElement;
}

/** The visible part of the pane in window coordinates. */
export function paneRect(pane: Element): { top: number; bottom: number; left: number; right: number } {
  if (pane === document.scrollingElement || pane === document.documentElement) {
    return { top: 0, bottom: window.innerHeight, left: 0, right: window.innerWidth };
  }
  const rect = pane.getBoundingClientRect();
  return { top: Math.max(0, rect.top), bottom: Math.min(window.innerHeight, rect.bottom), left: rect.left, right: rect.right };
}
