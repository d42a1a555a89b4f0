// Giving the focus back, on the next frame, to the element that had it before a view opened.

export function returnFocusLater(element: Element | null): void {
  requestAnimationFrame(() => {
    if (element instanceof HTMLElement && element.isConnected) element.focus();
  });
}
