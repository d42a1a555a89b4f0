// @vitest-environment happy-dom
// What reminders register for record pages, over the real core: the "Reminders" section shown only
// while the record has an unhandled reminder, and the page action and command "Add reminder…" for
// the five record types, opening the popover.
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ask } from "../../src/core/coreQuery";
import { dispatch } from "../../src/core/writePath";
import { OverlayHosts } from "../../src/overlays/OverlayHosts";
import { closePicker } from "../../src/overlays/pickerHost";
import { defineBuildFeatures } from "../../src/shell/featureDefinitions";
import { resetFeatureRegistry } from "../../src/shell/featureRegistry";
import { InterfaceRegistry, type CommandContext, type RecordView } from "../../src/shell/interfaceRegistry";
import { registerReminders } from "../../src/todos/reminders/reminderRegistrations";
import { press } from "../overlays/support";
import { openEmptyStore, setLjubljana, settle } from "./coreStore";

const hosts = document.createElement("div");
let registry: InterfaceRegistry;

const recordOf = (id: string) => ask<RecordView>("record", { id });
const popover = () => document.querySelector('[role="dialog"][aria-label="Add reminder"]');
const contextFor = (current: RecordView | null): CommandContext => ({ current, today: "2026-03-10", go: () => {} });

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ["Date"] });
  setLjubljana("2026-03-10T10:00:00");
  resetFeatureRegistry();
  defineBuildFeatures();
  await openEmptyStore();
  registry = new InterfaceRegistry();
  registerReminders(registry);
  document.body.append(hosts);
  render(<OverlayHosts />, hosts);
  expect(await dispatch("page.create", { id: "person:alex", type: "person", title: "Alex" }, { quiet: true })).not.toBeNull();
});
afterEach(() => {
  act(() => closePicker());
  render(null, hosts);
  vi.useRealTimers();
});

describe("reminder registrations", () => {
  it("show the Reminders section at order 5 only while the record has an unhandled reminder", async () => {
    const sections = () => registry.sectionsFor(recordOf("person:alex"), null).map((section) => [section.key, section.label, section.order]);
    expect(sections()).toEqual([]);
    expect(await dispatch("reminder.add", { id: "person:alex", key: "k", entry: { at: "2026-03-11T09:00" } }, { quiet: true })).not.toBeNull();
    expect(sections()).toEqual([["reminders", "Reminders", 5]]);
    expect(await dispatch("reminder.handle", { id: "person:alex", key: "k" }, { quiet: true })).not.toBeNull();
    expect(sections()).toEqual([]);
  });

  it.each([
    { type: "person", offered: true },
    { type: "org", offered: true },
    { type: "place", offered: true },
    { type: "project", offered: true },
    { type: "invoice", offered: true },
    { type: "topic", offered: false },
    { type: "item", offered: false },
  ])("offer Add reminder… on a $type: $offered", ({ type, offered }) => {
    const record = { id: `${type}:x`, type };
    const command = registry.commands().find((each) => each.id === "reminder.add");
    expect(command).toMatchObject({ label: "Add reminder…", group: "Commands", icon: "bell", keywords: "remind reminder later" });
    expect(command?.when?.(contextFor(record))).toBe(offered);
    expect(registry.actionsFor(record, null).map((action) => [action.id, action.label, action.icon])).toEqual(offered ? [["reminder.add", "Add reminder…", "bell"]] : []);
  });

  it("open the popover for the current record from the command and the page action", async () => {
    const command = registry.commands().find((each) => each.id === "reminder.add");
    command?.run(contextFor(recordOf("person:alex")));
    await vi.waitFor(() => expect(popover()).not.toBeNull());
    act(() => closePicker());
    const [action] = registry.actionsFor(recordOf("person:alex"), null);
    (action.run as (element?: Element) => void)(document.body);
    await vi.waitFor(() => expect(popover()).not.toBeNull());
    act(() => void press("Enter", {}, popover()));
    await settle();
    expect(recordOf("person:alex").reminders).toMatchObject([{ at: "2026-03-11T09:00:00" }]);
  });
});
