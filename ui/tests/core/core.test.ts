// The WebAssembly core through its wrapper, as the interface uses it.
import { describe, expect, it } from "vitest";
import { isRefusal, loadCore, unwrap } from "../../src/core/core";

describe("core wrapper", () => {
  it("answers a helper by name", async () => {
    const core = await loadCore();
    expect(core.call("slugify", { text: "Žan & Đuro" })).toBe("zan-duro");
  });

  it("hands over short and long texts with every width of UTF-8", async () => {
    const core = await loadCore();
    for (const text of ["Žan 😀 čaj, \"tea\" \\ ok", `Žan 😀 ${"čaj ".repeat(20000)}`]) {
      expect(core.call("inlinePlainText", { text })).toBe(text);
    }
  });

  it("hands over half characters as U+FFFD, whole pairs and lone surrogates alike", async () => {
    const core = await loadCore();
    expect.soft(core.call("inlinePlainText", { text: "cut \uD83D" })).toBe("cut \uFFFD");
    expect.soft(core.call("inlinePlainText", { text: "\uDE00 pasted 😀" })).toBe("\uFFFD pasted 😀");
    expect.soft(core.call("inlinePlainText", { text: `${"long ".repeat(20000)}\uD800` })).toBe(`${"long ".repeat(20000)}\uFFFD`);
    expect.soft(core.call("inlinePlainText", { text: "a typed \\ud800 stays" })).toBe("a typed \\ud800 stays");
  });

  it("returns refusals as error objects and never crashes", async () => {
    const core = await loadCore();
    const unknown = core.call("no.such.method", {});
    expect(isRefusal(unknown) && unknown.error.code).toBe("invalid");
    const wrong = core.call("slugify", { text: 5 });
    expect(isRefusal(wrong) && wrong.error.field).toBe("text");
    expect(() => unwrap(wrong)).toThrow("text must be text");
    expect(core.call("slugify", { text: "still alive" })).toBe("still-alive");
  });

  it("shares one instance", async () => {
    expect(await loadCore()).toBe(await loadCore());
  });
});

describe("core session", () => {
  it("prepares a change with its snapshot, and accepts it", async () => {
    const core = await loadCore();
    const bytesOf = (data: unknown) => new TextEncoder().encode(JSON.stringify(data));
    const baseline = unwrap(core.call<object>("baselineSnapshot"));
    expect(unwrap(core.openStored(bytesOf(baseline), "journal", true))).toMatchObject({ records: 9, legacy: false });
    expect(unwrap(core.openStored(bytesOf({ version: 1, items: [] }), "journal", true))).toEqual({ legacy: true, opened: false });
    expect(isRefusal(core.openStored(bytesOf({}), "journal", false))).toBe(true);
    expect(isRefusal(core.openStored(new Uint8Array([0x7b, 0xff, 0x7d]), "journal", false))).toBe(true);
    unwrap(core.openStored(null, "journal", true));
    const call = {
      op: "item.create",
      args: { id: "todo:w1", title: "Water", facets: { task: { status: "todo", done: null } } },
    };
    const prepared = unwrap(core.prepare<{ toast: { text: string } }>(call));
    expect(prepared.result.toast.text).toBe("Created Water");
    const text = prepared.snapshotText;
    expect(text && JSON.parse(text).recs.some((rec: { id: string }) => rec.id === "todo:w1")).toBe(true);
    expect(new TextDecoder().decode(prepared.snapshotBytes() ?? new Uint8Array())).toBe(text);
    unwrap(core.call("accept"));
    expect(unwrap(core.call<{ title: string }>("record", { id: "todo:w1" })).title).toBe("Water");
    const refused = core.prepare({ op: "item.rename", args: { id: "todo:w1", title: " " } });
    expect(isRefusal(refused) && refused.error.message).toBe("Name can't be empty");
  });

  it("gives the live store's bytes for storing, and returns to what was stored when storing fails", async () => {
    const core = await loadCore();
    unwrap(core.openStored(null, "journal", true));
    const create = (id: string) => {
      const prepared = unwrap(core.prepare({ op: "item.create", args: { id, title: id, facets: { task: { status: "todo", done: null } } } }, { text: false }));
      expect(prepared.committed).toBe(true);
      expect(prepared.snapshotBytes()).toBeNull();
      unwrap(core.call("accept"));
    };
    create("todo:s1");
    const held = unwrap(core.hold());
    expect(JSON.parse(new TextDecoder().decode(held)).recs.some((rec: { id: string }) => rec.id === "todo:s1")).toBe(true);
    unwrap(core.call("stored"));
    create("todo:s2");
    unwrap(core.hold());
    unwrap(core.call("restore"));
    expect(core.call("record", { id: "todo:s1" })).not.toBeNull();
    expect(core.call("record", { id: "todo:s2" })).toBeNull();
  });
});
