// The WebAssembly core through its wrapper, as the interface uses it.
import { describe, expect, it } from "vitest";
import { isRefusal, loadCore, unwrap } from "../../src/core/core";

describe("core wrapper", () => {
  it("answers a helper by name", async () => {
    const core = await loadCore();
    expect(core.call("slugify", { text: "Žan & Đuro" })).toBe("zan-duro");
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
