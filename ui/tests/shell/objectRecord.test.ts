// Object routes find their records in the live store of the real core.
import { beforeAll, describe, expect, it } from "vitest";
import { loadCore, type Core } from "../../src/core/core";
import { parseRoute } from "../../src/shell/routes";
import { objectRecord } from "../../src/shell/objectRecord";

let core: Core;

beforeAll(async () => {
  core = await loadCore();
  core.call("open", { kind: "journal" });
});

describe("objectRecord", () => {
  it.each([
    ["#/people/me", "person:me"],
    ["#/people/nobody", null],
    ["#/places/me", null],
    ["#/notes", null],
  ])("%s finds %s", (hash, expected) => {
    const found = objectRecord(core, parseRoute(hash, { today: "2026-12-15", phone: false }).route);
    expect(found ? found.id : null).toBe(expected);
  });
});
