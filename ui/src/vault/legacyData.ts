// Vaults written by earlier versions of the program hold a flat list of items (format version 1).
// They are checked here before the core converts them into a current snapshot.

const MAX_ITEMS = 10000;
const MAX_FIELD = 1000;
const MAX_BODY = 500000;
const TEXT_FIELDS = ["title", "body", "date", "end", "folder", "updated"] as const;
const UTC_STAMP = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;
const DAY = /^\d{4}-\d{2}-\d{2}$/;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function isRealDay(text: string): boolean {
  if (!DAY.test(text)) return false;
  const noon = new Date(`${text}T12:00:00.000Z`);
  return !Number.isNaN(noon.getTime()) && noon.toISOString().slice(0, 10) === text;
}

function isUtcStamp(text: string): boolean {
  return UTC_STAMP.test(text) && !Number.isNaN(Date.parse(text));
}

function checkItem(item: unknown, seen: Set<string>, kind: string): void {
  if (!isObject(item) || typeof item.id !== "string" || item.id === "" || seen.has(item.id)) {
    throw new Error("Invalid item");
  }
  if (typeof item.done !== "boolean") throw new Error("Invalid item");
  seen.add(item.id);
  for (const name of TEXT_FIELDS) {
    const text = item[name];
    const limit = name === "body" ? MAX_BODY : MAX_FIELD;
    if (typeof text !== "string" || text.length > limit) throw new Error("Invalid field");
  }
  const fields = item as Record<(typeof TEXT_FIELDS)[number], string>;
  if (fields.title.trim() === "" || Number.isNaN(Date.parse(fields.updated))) throw new Error("Invalid item");
  if (kind === "todo" && fields.date !== "" && !isRealDay(fields.date)) throw new Error("Invalid day");
  if (
    kind === "calendar" &&
    !(isUtcStamp(fields.date) && isUtcStamp(fields.end) && fields.end > fields.date)
  ) {
    throw new Error("Invalid event time");
  }
}

/** Checks data of the legacy format; throws with the first failure's message. */
export function validateLegacyData(data: unknown, kind: string): void {
  if (!isObject(data) || data.version !== 1 || !Array.isArray(data.items) || data.items.length > MAX_ITEMS) {
    throw new Error("Invalid vault");
  }
  const seen = new Set<string>();
  for (const item of data.items) checkItem(item, seen, kind);
}

export function isLegacyData(data: unknown): boolean {
  return !isObject(data) || data.version !== 2;
}
