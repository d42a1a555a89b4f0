import { describe, expect, it } from "vitest";
import { parseRoute, type RouteContext } from "../../src/shell/routes";

// 2024-05-15 is a Wednesday.
const desk: RouteContext = { today: "2024-05-15", phone: false };

function routeOf(hash: string, context: RouteContext = desk) {
  return parseRoute(hash, context).route;
}

describe("parseRoute", () => {
  it.each([
    ["", "#/inbox"],
    ["#/", "#/inbox"],
    ["#/plan", "#/calendar"],
    ["#/plan/week/2024-01-01", "#/calendar"],
    ["#/plan?x=1", "#/calendar?x=1"],
    ["#/calendar?x=1", "#/calendar/week/2024-05-13?x=1"],
    ["#/calendar/week/2024-05-15", "#/calendar/week/2024-05-13"],
    ["#/calendar/month/2024-13", "#/calendar/month/2024-05"],
    ["#/calendar/month/2024-02-17", "#/calendar/month/2024-02"],
    ["#/calendar/day/2024-02-30", "#/calendar/day/2024-05-15"],
    ["#/calendar/day/2024-05-01/extra", "#/calendar/day/2024-05-01"],
    ["#/calendar/year/2024", "#/calendar/week/2024-05-13"],
    ["#/todos/all", "#/todos"],
    ["#/todos/all/x", "#/todos"],
    ["#/todos/p/garden/extra", "#/todos/p/garden"],
    ["#/todos/today/more", "#/todos/today"],
    ["#/wiki/f/wiki-projects", "#/todos"],
    ["#/projects", "#/todos"],
    ["#/business", "#/money"],
  ])("%s redirects to %s", (hash, to) => {
    expect(routeOf(hash)).toEqual({ kind: "redirect", to });
  });

  it.each([
    ["#/inbox", { kind: "page", page: "inbox", params: {} }],
    ["#/inbox/x", { kind: "notfound" }],
    ["#/mail/t1", { kind: "page", page: "mail", params: { thread: "t1" } }],
    ["#/mail/t1/x", { kind: "notfound" }],
    ["#/calendar/week/2024-05-13", { kind: "page", page: "plan", params: { view: "week", date: "2024-05-13" } }],
    ["#/calendar/month/2024-05", { kind: "page", page: "plan", params: { view: "month", date: "2024-05" } }],
    ["#/todos", { kind: "page", page: "todos", params: { view: "all" } }],
    ["#/todos/upcoming", { kind: "page", page: "todos", params: { view: "upcoming" } }],
    ["#/todos/p/garden", { kind: "page", page: "todos", params: { view: "project", slug: "garden" } }],
    ["#/todos/at/home", { kind: "page", page: "todos", params: { view: "place", slug: "home" } }],
    ["#/todos/01HXYZ", { kind: "page", page: "todos", params: { view: "all", todo: "01HXYZ" } }],
    ["#/notes", { kind: "page", page: "notes", params: {} }],
    ["#/notes/my%20day", { kind: "page", page: "notes", params: { slug: "my day" } }],
    ["#/notes/%E0%A4%A", { kind: "page", page: "notes", params: { slug: "%E0%A4%A" } }],
    ["#/wiki/f/recipes", { kind: "page", page: "wiki", params: { folder: "recipes" } }],
    ["#/notes/a/b", { kind: "notfound" }],
    ["#/projects/roof", { kind: "object", base: "projects", params: { slug: "roof" } }],
    ["#/invoices/draft/abc", { kind: "object", base: "invoices", params: { draft: "abc" } }],
    ["#/invoices/2024/17", { kind: "object", base: "invoices", params: { year: "2024", no: "17" } }],
    ["#/invoices/24/17", { kind: "notfound" }],
    ["#/people", { kind: "page", page: "people", params: {} }],
    ["#/people/ana", { kind: "object", base: "people", params: { slug: "ana" } }],
    ["#/places", { kind: "notfound" }],
    ["#/terminal/t1/log", { kind: "page", page: "terminal", params: { id: "t1", log: true } }],
    ["#/drive/conflicts", { kind: "page", page: "drive", params: { view: "conflicts" } }],
    ["#/drive/docs/a/b", { kind: "page", page: "drive", params: { root: "docs", path: "a/b" } }],
    ["#/settings", { kind: "settings" }],
    ["#/dev", { kind: "dev" }],
    ["#/money", { kind: "page", page: "money", params: {} }],
    ["#/elsewhere", { kind: "notfound" }],
  ])("%s", (hash, route) => {
    expect(routeOf(hash)).toEqual(route);
  });

  it("takes the calendar's default view from the preference, else by layout", () => {
    expect(routeOf("#/calendar", { ...desk, calendarView: "month" })).toEqual({ kind: "redirect", to: "#/calendar/month/2024-05" });
    expect(routeOf("#/calendar", { ...desk, phone: true })).toEqual({ kind: "redirect", to: "#/calendar/day/2024-05-15" });
    expect(routeOf("#/business", { ...desk, phone: true })).toEqual({ kind: "business" });
  });

  it("splits the query into parameters", () => {
    const parsed = parseRoute("#/notes/day?sheet=event%2F1&q=a+b", desk);
    expect(parsed.path).toBe("/notes/day");
    expect(parsed.query).toEqual({ sheet: "event/1", q: "a b" });
  });
});
