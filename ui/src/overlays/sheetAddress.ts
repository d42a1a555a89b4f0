// Where the open sheet lives in the location: the query parameter `sheet` holds the kind alone
// ("settings"), the kind and an id ("todo/item:3f2a"), or the kind and `key=value` pairs joined by
// ";" ("new/type=note;folder=folder:inbox"). A part after the slash without "=" is the id.

export interface SheetAddress {
  kind: string;
  args: Readonly<Record<string, string>>;
  /** The parameter's text as read. */
  raw: string;
}

/** Reads the parameter; null when there is none or it names no kind. */
export function readSheetAddress(raw: string | null | undefined): SheetAddress | null {
  if (!raw) return null;
  const slash = raw.indexOf("/");
  const kind = slash < 0 ? raw : raw.slice(0, slash);
  if (kind === "") return null;
  const args: Record<string, string> = {};
  if (slash >= 0) {
    for (const part of raw.slice(slash + 1).split(";")) {
      if (part === "") continue;
      const equals = part.indexOf("=");
      if (equals < 0) args.id = part;
      else args[part.slice(0, equals)] = part.slice(equals + 1);
    }
  }
  return { kind, args, raw };
}

/** Writes an address: the kind alone, `kind/<id>` when the id is the only argument, else pairs. */
export function writeSheetAddress(kind: string, args: Readonly<Record<string, string>> = {}): string {
  const names = Object.keys(args);
  if (names.length === 0) return kind;
  if (names.length === 1 && names[0] === "id") return `${kind}/${args.id}`;
  return `${kind}/${names.map((name) => `${name}=${args[name]}`).join(";")}`;
}
