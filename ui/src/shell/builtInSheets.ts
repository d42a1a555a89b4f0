// The sheets the shell provides itself for kinds that no feature registers: the item sheet (for
// items, todos and events), the record sheet (events, stays, bills, todos) and the create sheet
// (`new`) are added here as they are built. Until then those kinds show the pending sheet.
import type { SheetLoader } from "../overlays/sheetChoice";

export const BUILT_IN_SHEETS: Readonly<Record<string, SheetLoader>> = {
  item: () => import("../todos/sheet/ItemSheet"),
};
