// The sidebar lists' stored sorts: each list accepts its own orders, anything else reads as its default.
import { describe, expect, it } from "vitest";
import { readSort, type SidebarMode } from "../../src/notes/sidebar/sidebarLists";

describe("a list's stored sort", () => {
  it.each([
    ["files", undefined, "manual"],
    ["files", "title", "title"],
    ["files", "updated", "updated"],
    ["files", "recent", "manual"],
    ["files", 3, "manual"],
    ["recent", undefined, "recent"],
    ["recent", "created", "created"],
    ["recent", "manual", "recent"],
    ["recent", "Title", "recent"],
  ] as [SidebarMode, unknown, string][])("%s with %s reads as %s", (mode, stored, sort) => {
    expect(readSort(mode, stored)).toBe(sort);
  });
});
