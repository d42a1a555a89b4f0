// The menu host's state and rules: the one menu shown, which of its items are listed for a search
// text, and which can be chosen. `MenuHost` draws it.
import { floatingHost } from "./floatingHost";
import { foldText } from "./foldText";
import type { MenuItem, MenuOptions } from "./overlayTypes";

export interface MenuRequest {
  items: MenuItem[];
  options: MenuOptions;
}

export const menus = floatingHost<MenuRequest>((request) => request.options.anchor);

/** Shows the menu, replacing any menu that is open. */
export function openMenu(items: MenuItem[], options: MenuOptions): void {
  menus.open({ items, options });
}

/** Closes the menu and gives focus back to its anchor element. */
export function closeMenu(): void {
  menus.close();
}

export function isHeading(item: MenuItem): boolean {
  return item.group !== undefined && item.run === undefined && !item.separator;
}

/** Not a separator or a heading, not disabled, with an action. */
export function isChoosable(item: MenuItem): boolean {
  return !item.separator && !item.disabled && item.run !== undefined;
}

/**
 * The items listed for a search text. Without one: all but the search-only items. With one: the
 * items that can run and whose folded label contains it (search-only items from two characters
 * on), each group's heading before its first listed item.
 */
export function listedItems(items: MenuItem[], search: string): MenuItem[] {
  const folded = foldText(search);
  if (folded === "") return items.filter((item) => !item.searchOnly);
  const longEnough = [...folded].length >= 2;
  const listed: MenuItem[] = [];
  const headed = new Set<string>();
  for (const item of items) {
    if (!isChoosable(item) || (item.searchOnly && !longEnough) || !foldText(item.label).includes(folded)) continue;
    if (item.group !== undefined && !headed.has(item.group)) {
      headed.add(item.group);
      const heading = items.find((each) => isHeading(each) && each.group === item.group);
      if (heading) listed.push(heading);
    }
    listed.push(item);
  }
  return listed;
}
