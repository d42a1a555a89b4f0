// Which component shows a sheet: the item sheet for items (and for todos and events unless a new
// one is asked for), else the sheet a feature registered for the kind, else the shell's built-in
// default, else a pending sheet that says the kind arrives later.
import type { SheetAddress } from "./sheetAddress";

/** Loads a sheet component on demand: a module whose default export is the component, or the component. */
export type SheetLoader = () => Promise<unknown>;

export type SheetChoice = { loader: SheetLoader } | { pending: string };

/** The pending sheet's title: the kind with hyphens as spaces, its first letter capitalised. */
export function pendingSheetTitle(kind: string): string {
  const words = kind.replace(/-/g, " ");
  return words.charAt(0).toUpperCase() + words.slice(1);
}

export function chooseSheet(
  address: SheetAddress,
  registered: (kind: string) => SheetLoader | undefined,
  builtIn: Readonly<Record<string, SheetLoader>>,
): SheetChoice {
  const usesItemSheet = address.kind === "item" || ((address.kind === "todo" || address.kind === "event") && address.args.new !== "1");
  const kind = usesItemSheet ? "item" : address.kind;
  const loader = registered(kind) ?? (Object.hasOwn(builtIn, kind) ? builtIn[kind] : undefined);
  return loader ? { loader } : { pending: pendingSheetTitle(address.kind) };
}
