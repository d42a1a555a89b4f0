import { beforeEach, describe, expect, it } from "vitest";
import { defineFeature, recordRoute, resetFeatureRegistry, sealRegistry, statParts, typeView } from "../../src/shell/featureRegistry";
import { defineBuildFeatures } from "../../src/shell/featureDefinitions";
import { InterfaceRegistry, type Command } from "../../src/shell/interfaceRegistry";
import { registerInterfaceFeatures } from "../../src/shell/interfaceFeatures";

const view = (type: string) => ({ type, nav: "x", searchRank: 0, route: () => "#/x" });

describe("feature definitions", () => {
  beforeEach(() => resetFeatureRegistry());

  it("fails on lookups before sealing, repeated ids and types, and late definitions", () => {
    defineFeature({ id: "a", types: [view("note")] });
    expect(() => typeView("note")).toThrow("registry: lookup before sealRegistry()");
    expect(() => defineFeature({ id: "a" })).toThrow('registry: feature "a" defined twice');
    expect(() => defineFeature({ id: "b", types: [view("note")] })).toThrow('registry: type "note" registered twice (b)');
    sealRegistry();
    expect(() => defineFeature({ id: "c" })).toThrow('registry: sealed, "c" comes too late');
  });

  it("routes this build's records", () => {
    defineBuildFeatures();
    expect(recordRoute({ id: "person:1", type: "person", slug: "ana" })).toBe("#/people/ana");
    expect(recordRoute({ id: "todo:01AB", type: "todo" })).toBe("#/todos/01AB");
    expect(recordRoute({ id: "event:9", type: "event", start: "2024-05-15T10:00:00" })).toBe(
      "#/calendar/day/2024-05-15?sheet=event/9",
    );
    expect(recordRoute({ id: "settings:main", type: "settings" })).toBe("#/inbox");
    expect(recordRoute(undefined)).toBe("#/inbox");
    expect(typeView("note")).toMatchObject({ nav: "notes", searchRank: 6 });
  });

  it("combines stat parts of every feature by order, at most four", () => {
    const part = (order: number) => ({ key: "k", order });
    defineFeature({ id: "a", statParts: { k: [part(5), part(1), part(3)] } });
    defineFeature({ id: "b", statParts: { k: [part(2), part(4)] } });
    sealRegistry();
    expect(statParts("k").map((entry) => entry.order)).toEqual([1, 2, 3, 4]);
  });
});

describe("interface registry", () => {
  const command = (id: string, label = id): Command => ({ id, label, group: "Commands", icon: "x", run: () => {} });

  it("lets a feature replace a base registration once, and refuses other repeats", () => {
    const registry = new InterfaceRegistry();
    registry.command(command("c", "base"));
    expect(() => registry.command(command("c"))).toThrow('registry: command "c" registered twice (unit b1)');
    registry.setUnit("todos");
    registry.command(command("c", "feature"));
    expect(registry.get<Command>("command", "c")?.label).toBe("feature");
    expect(() => registry.command(command("c"))).toThrow('registry: command "c" registered twice (unit todos)');
    registry.command(command("d"));
    expect(() => registry.command(command("d"))).toThrow('registry: command "d" registered twice (unit todos)');
  });

  it("keeps sections sorted by order and filters them by their condition", () => {
    const registry = new InterfaceRegistry();
    const load = async () => null;
    registry.section("note", { key: "backlinks", order: 100, label: "Backlinks", load });
    registry.section("note", { key: "activity", order: 90, label: "Activity", load, when: (record) => record.id !== "note:quiet" });
    registry.setUnit("notes");
    registry.section("note", { key: "body", order: 10, label: "Body", load });
    expect(registry.sectionsFor({ id: "note:1", type: "note" }, null).map((section) => section.key)).toEqual(["body", "activity", "backlinks"]);
    expect(registry.sectionsFor({ id: "note:quiet", type: "note" }, null).map((section) => section.key)).toEqual(["body", "backlinks"]);
  });

  it("lists actions of working providers and of lazy providers once loaded", async () => {
    const registry = new InterfaceRegistry();
    registry.actions("person", () => [{ id: "a", label: "A" }]);
    registry.actions("person", () => {
      throw new Error("broken");
    });
    registry.actionsLazy("person", async () => () => [{ id: "reminder.add", label: "Add reminder…" }]);
    const record = { id: "person:1", type: "person" };
    expect(registry.actionsFor(record, null).map((action) => action.id)).toEqual(["a"]);
    await registry.loadActions("person");
    expect(registry.actionsFor(record, null).map((action) => action.id)).toEqual(["a", "reminder.add"]);
  });

  it("caches derived values per state object and minute", () => {
    const registry = new InterfaceRegistry();
    let runs = 0;
    registry.derive("count", () => ++runs);
    const state = {};
    registry.value("count", state, "2024-05-15T10:00:01");
    registry.value("count", state, "2024-05-15T10:00:59");
    registry.value("count", state, "2024-05-15T10:01:00");
    registry.value("count", {}, "2024-05-15T10:01:00");
    expect(runs).toBe(3);
  });

  it("registers this build's sidebar in order and refuses a repeated entry", () => {
    const registry = new InterfaceRegistry();
    registerInterfaceFeatures(registry);
    expect(registry.sidebarItems().map((entry) => entry.label)).toEqual(["Todos", "Calendar", "Journal"]);
    expect(() => registry.sidebar([{ key: "notes", label: "x", icon: "x", href: "#/x", order: 1 }])).toThrow(
      'registry: sidebar "notes" registered twice (unit notes)',
    );
    const visited: string[] = [];
    const context = { current: null, today: "2024-05-15", go: (hash: string) => void visited.push(hash) };
    registry.get<Command>("command", "go.calendar.month")?.run(context);
    expect(visited).toEqual(["#/calendar/month/2024-05"]);
  });
});
