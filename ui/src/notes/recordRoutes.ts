// Where a page or folder of the notes tree lives, and whether it is the one on screen.
import { showToast } from "../core/toasts";
import { writeContext } from "../core/writeContext";
import { isFolderId, notesCore } from "./notesCore";
import { saveAllWork } from "./saveAll";

/** The record's location, as the core routes it. */
export function routeOfRecord(id: string): string {
  return isFolderId(id) ? notesCore.children(id).folder.route : notesCore.view(id).route;
}

export function isOnScreen(route: string): boolean {
  return `#${writeContext().currentPath()}` === route.split("?")[0];
}

/** The record's title: a folder's own, a page's display title. */
export function titleOfRecord(id: string): string {
  return isFolderId(id) ? notesCore.children(id).folder.title : notesCore.view(id).title;
}

/** A link that opens the location in this application: its origin, a slash and the location. */
export function linkTo(route: string, href: string = location.href): string {
  return new URL(route, new URL("/", href)).href;
}

/** Saves pending work, then shows the location. */
export async function openRoute(route: string): Promise<void> {
  if (await saveAllWork()) writeContext().go(route);
  else showToast("Not saved. Your text is still here.", { tone: "error" });
}

/** Follows a link in place after saving pending work; other clicks (new tab, …) go their own way. */
export function followLink(event: MouseEvent, route: string): void {
  if (event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey || event.altKey) return;
  event.preventDefault();
  void openRoute(route);
}
