import { describe, expect, it } from "vitest";
import { createPrefsWriter } from "../../src/shell/prefsWriter";

describe("createPrefsWriter", () => {
  it("reports a failed write and retries the latest map at the next flush", async () => {
    const writes: Array<[Record<string, unknown>, Record<string, unknown>]> = [];
    const reports: string[] = [];
    let failing = true;
    const writer = createPrefsWriter(
      async (next, base) => {
        writes.push([next, base]);
        if (failing) throw new Error("Another window changed this vault. Lock and unlock to reload it.");
      },
      (message) => reports.push(message),
    );
    writer.write({ theme: "dark" }, { theme: "light" });
    await expect(writer.flush()).rejects.toThrow("Could not save preferences");
    expect(reports).toEqual(["Another window changed this vault. Lock and unlock to reload it.", "Another window changed this vault. Lock and unlock to reload it."]);
    writer.write({ theme: "dark", recent: ["a"] }, { theme: "dark" });
    failing = false;
    await writer.flush();
    expect(writes.at(-1)).toEqual([{ theme: "dark", recent: ["a"] }, { theme: "light" }]);
  });

  it("flushes quietly when every write succeeded", async () => {
    const writer = createPrefsWriter(async () => {}, () => {
      throw new Error("nothing to report");
    });
    writer.write({ a: 1 }, {});
    await expect(writer.flush()).resolves.toBeUndefined();
  });
});
