// Parses a location hash into a route. Redirects keep the query text of the location.

export type RouteParams = Record<string, string | boolean>;

export type RouteKind =
  | { kind: "page"; page: string; params: RouteParams }
  | { kind: "object"; base: string; params: RouteParams }
  | { kind: "redirect"; to: string }
  | { kind: "settings" }
  | { kind: "business" }
  | { kind: "dev" }
  | { kind: "notfound" };

export interface Route {
  hash: string;
  path: string;
  query: Record<string, string>;
  route: RouteKind;
}

export interface RouteContext {
  /** Today in the application's zone, `YYYY-MM-DD`. */
  today: string;
  phone: boolean;
  /** The `calendar.view` preference. */
  calendarView?: unknown;
}

const TODO_VIEWS = new Set(["today", "upcoming", "anytime", "done"]);
const CALENDAR_VIEWS = ["day", "week", "month"];
const SIMPLE_PAGES = new Set(["money", "time", "design-system", "passwords", "codes"]);

function decodeSegment(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

function page(name: string, params: RouteParams = {}): RouteKind {
  return { kind: "page", page: name, params };
}

const NOT_FOUND: RouteKind = { kind: "notfound" };

function pathOf(...segments: string[]): string {
  return `#/${segments.map(encodeURIComponent).join("/")}`;
}

function utcDate(day: string): Date {
  return new Date(`${day}T00:00:00Z`);
}

function isRealDay(text: string): boolean {
  return /^\d{4}-\d{2}-\d{2}$/.test(text) && !Number.isNaN(utcDate(text).getTime()) && utcDate(text).toISOString().startsWith(text);
}

/** The day a calendar date segment names: a real `YYYY-MM-DD`, or `YYYY-MM` read as its first day. */
function calendarDay(text: string | undefined): string | null {
  if (text === undefined) return null;
  if (/^\d{4}-\d{2}$/.test(text)) {
    const month = Number(text.slice(5));
    return month >= 1 && month <= 12 ? `${text}-01` : null;
  }
  return isRealDay(text) ? text : null;
}

function mondayOf(day: string): string {
  const date = utcDate(day);
  date.setUTCDate(date.getUTCDate() - ((date.getUTCDay() + 6) % 7));
  return date.toISOString().slice(0, 10);
}

function canonicalCalendarPath(view: string, day: string): string {
  const date = view === "month" ? day.slice(0, 7) : view === "week" ? mondayOf(day) : day;
  return pathOf("calendar", view, date);
}

function calendarRoute(segments: string[], context: RouteContext): RouteKind {
  const [, view, date] = segments;
  if (!CALENDAR_VIEWS.includes(view)) {
    const preferred = context.calendarView;
    const fallback = context.phone ? "day" : "week";
    const defaultView = typeof preferred === "string" && CALENDAR_VIEWS.includes(preferred) ? preferred : fallback;
    return { kind: "redirect", to: canonicalCalendarPath(defaultView, context.today) };
  }
  const day = calendarDay(date);
  if (day === null) return { kind: "redirect", to: canonicalCalendarPath(view, context.today) };
  const canonical = canonicalCalendarPath(view, day);
  if (segments.length > 3 || pathOf(...segments) !== canonical) return { kind: "redirect", to: canonical };
  return page("plan", { view, date: canonical.split("/").pop() as string });
}

function todosRoute(segments: string[]): RouteKind {
  const [, view, slug] = segments;
  if (view === undefined) return page("todos", { view: "all" });
  if (view === "all") return { kind: "redirect", to: "#/todos" };
  if (view === "p" || view === "at") {
    if (slug === undefined) return { kind: "redirect", to: "#/todos" };
    if (segments.length > 3) return { kind: "redirect", to: pathOf("todos", view, slug) };
    return page("todos", { view: view === "p" ? "project" : "place", slug });
  }
  if (segments.length > 2) return { kind: "redirect", to: pathOf("todos", view) };
  if (TODO_VIEWS.has(view)) return page("todos", { view });
  return page("todos", { view: "all", todo: view });
}

function notesRoute(segments: string[]): RouteKind {
  const [name, second, third] = segments;
  if (segments.length === 1) return page(name);
  if (second === "f" && segments.length === 3) {
    if (name === "wiki" && third === "wiki-projects") return { kind: "redirect", to: "#/todos" };
    return page(name, { folder: third });
  }
  if (segments.length === 2) return page(name, { slug: second });
  return NOT_FOUND;
}

function invoicesRoute(segments: string[]): RouteKind {
  const [, first, second] = segments;
  if (segments.length === 1) return page("invoices");
  if (segments.length !== 3) return NOT_FOUND;
  if (first === "draft") return { kind: "object", base: "invoices", params: { draft: second } };
  if (/^\d{4}$/.test(first) && /^\d{1,4}$/.test(second)) {
    return { kind: "object", base: "invoices", params: { year: first, no: second } };
  }
  return NOT_FOUND;
}

function routeOf(segments: string[], context: RouteContext): RouteKind {
  const [first, second, third] = segments;
  switch (first) {
    case undefined:
      return { kind: "redirect", to: "#/inbox" };
    case "inbox":
      return segments.length > 1 ? NOT_FOUND : page("inbox");
    case "mail":
      if (segments.length > 2) return NOT_FOUND;
      return page("mail", second === undefined ? {} : { thread: second });
    case "plan":
      return { kind: "redirect", to: "#/calendar" };
    case "calendar":
      return calendarRoute(segments, context);
    case "todos":
      return todosRoute(segments);
    case "notes":
    case "wiki":
      return notesRoute(segments);
    case "projects":
      if (second === undefined) return { kind: "redirect", to: "#/todos" };
      return segments.length === 2 ? { kind: "object", base: "projects", params: { slug: second } } : NOT_FOUND;
    case "investments":
      return page("investments", second === undefined ? {} : { slug: second });
    case "invoices":
      return invoicesRoute(segments);
    case "people":
      if (second === undefined) return page("people");
      return segments.length === 2 ? { kind: "object", base: "people", params: { slug: second } } : NOT_FOUND;
    case "places":
      return segments.length === 2 ? { kind: "object", base: "places", params: { slug: second } } : NOT_FOUND;
    case "business":
      return context.phone ? { kind: "business" } : { kind: "redirect", to: "#/money" };
    case "terminal": {
      const params: RouteParams = {};
      if (second !== undefined) params.id = second;
      if (third === "log") params.log = true;
      return page("terminal", params);
    }
    case "drive":
      if (second === "conflicts") return page("drive", { view: "conflicts" });
      return page("drive", { root: second ?? "", path: segments.slice(2).join("/") });
    case "settings":
      return { kind: "settings" };
    case "dev":
      return { kind: "dev" };
    default:
      return SIMPLE_PAGES.has(first) ? page(first) : NOT_FOUND;
  }
}

export function parseRoute(hash: string, context: RouteContext): Route {
  const text = hash.startsWith("#") ? hash.slice(1) : hash;
  const mark = text.indexOf("?");
  const path = mark < 0 ? text : text.slice(0, mark);
  const queryText = mark < 0 ? "" : text.slice(mark + 1);
  const segments = path.split("/").filter((part) => part !== "").map(decodeSegment);
  let route = routeOf(segments, context);
  if (route.kind === "redirect" && queryText !== "") route = { kind: "redirect", to: `${route.to}?${queryText}` };
  return {
    hash: `#${text}`,
    path,
    query: Object.fromEntries(new URLSearchParams(queryText)),
    route,
  };
}
