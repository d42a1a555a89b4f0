// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from "vitest";
import { Router } from "../../src/shell/router";

const context = () => ({ today: "2024-05-15", phone: false });
let stop: (() => void) | null = null;

function started(): Router {
  history.replaceState(null, "", "#/notes");
  const router = new Router(context);
  stop = router.start();
  return router;
}

function popped(): Promise<void> {
  return new Promise((resolve) => window.addEventListener("popstate", () => setTimeout(resolve, 0), { once: true }));
}

afterEach(() => stop?.());

describe("Router", () => {
  it("starts with nowhere to go", () => {
    const router = started();
    expect(router.loc.value.route).toEqual({ kind: "page", page: "notes", params: {} });
    expect([router.canBack.value, router.canForward.value]).toEqual([false, false]);
  });

  it("can go back and forward after two steps and one step back", async () => {
    const router = started();
    router.go("#/todos");
    router.go("/calendar/day/2024-05-15");
    expect(location.hash).toBe("#/calendar/day/2024-05-15");
    const back = popped();
    router.back();
    await back;
    expect(router.loc.value.hash).toBe("#/todos");
    expect([router.canBack.value, router.canForward.value]).toEqual([true, true]);
  });

  it("replaces without adding a step, and merges query changes", () => {
    const router = started();
    router.go("#/todos?sheet=todo/1&q=x", { replace: true });
    expect(router.canBack.value).toBe(false);
    router.setQuery({ sheet: null, view: "list" });
    expect(router.loc.value.query).toEqual({ q: "x", view: "list" });
    expect(router.canBack.value).toBe(true);
  });
});
