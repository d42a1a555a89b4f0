import { describe, expect, it } from "vitest";
import { validateLegacyData } from "../../src/vault/legacyData";

const item = {
  id: "a1",
  done: false,
  title: "Buy bread",
  body: "",
  date: "",
  end: "",
  folder: "",
  updated: "2024-05-01T10:00:00.000Z",
};

function vaultOf(...items: unknown[]) {
  return { version: 1, items };
}

describe("validateLegacyData", () => {
  it("accepts a well-formed list", () => {
    expect(() => validateLegacyData(vaultOf(item, { ...item, id: "a2", done: true }), "notes")).not.toThrow();
  });

  it.each([
    ["a list instead of an object", [], "notes", "Invalid vault"],
    ["version 3", { version: 3, items: [] }, "notes", "Invalid vault"],
    ["more than 10000 items", { version: 1, items: new Array(10001).fill(item) }, "notes", "Invalid vault"],
    ["a repeated id", vaultOf(item, item), "notes", "Invalid item"],
    ["an empty id", vaultOf({ ...item, id: "" }), "notes", "Invalid item"],
    ["done as text", vaultOf({ ...item, done: "no" }), "notes", "Invalid item"],
    ["a missing folder", vaultOf({ ...item, folder: undefined }), "notes", "Invalid field"],
    ["a title of 1001 characters", vaultOf({ ...item, title: "x".repeat(1001) }), "notes", "Invalid field"],
    ["a body over 500000 characters", vaultOf({ ...item, body: "x".repeat(500001) }), "notes", "Invalid field"],
    ["a blank title", vaultOf({ ...item, title: "  " }), "notes", "Invalid item"],
    ["an unreadable time stamp", vaultOf({ ...item, updated: "yesterday" }), "notes", "Invalid item"],
    ["a todo on 30 February", vaultOf({ ...item, date: "2024-02-30" }), "todo", "Invalid day"],
    ["an event without an end", vaultOf({ ...item, date: "2024-05-01T10:00:00.000Z" }), "calendar", "Invalid event time"],
    [
      "an event ending at its start",
      vaultOf({ ...item, date: "2024-05-01T10:00:00.000Z", end: "2024-05-01T10:00:00.000Z" }),
      "calendar",
      "Invalid event time",
    ],
  ])("refuses %s", (_name, data, kind, message) => {
    expect(() => validateLegacyData(data, kind)).toThrow(message);
  });

  it("accepts a body of exactly 500000 characters and a real leap day", () => {
    const data = vaultOf({ ...item, body: "x".repeat(500000), date: "2024-02-29" });
    expect(() => validateLegacyData(data, "todo")).not.toThrow();
  });
});
