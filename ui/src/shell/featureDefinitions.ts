// The features this build assembles, in their order, with the routed record types they bring.
// Whether a record may be deleted is the core's rule (`deletionGuard`); the routes here also
// serve records that no longer exist, such as those an undo has just removed.
import { defineFeature, sealRegistry, type RecordLike, type TypeView } from "./featureRegistry";

function idTail(record: RecordLike): string {
  return record.id.slice(record.id.indexOf(":") + 1);
}

function slugRoute(prefix: string): (record: RecordLike) => string {
  return (record) => `${prefix}/${encodeURIComponent(record.slug ?? "")}`;
}

function eventStartDate(record: RecordLike): string {
  return typeof record.start === "string" ? record.start.slice(0, 10) : "";
}

const person: TypeView = { type: "person", nav: "people", searchRank: 0, route: slugRoute("#/people") };
const org: TypeView = { type: "org", nav: "people", searchRank: 3, route: slugRoute("#/people") };
const project: TypeView = { type: "project", nav: "wiki", searchRank: 1, route: slugRoute("#/projects") };
const place: TypeView = { type: "place", nav: "places", searchRank: 2, route: slugRoute("#/places") };
const topic: TypeView = { type: "topic", nav: "wiki", searchRank: 5, route: slugRoute("#/wiki") };
const note: TypeView = { type: "note", nav: "notes", searchRank: 6, route: slugRoute("#/notes") };
const todo: TypeView = {
  type: "todo",
  nav: "todos",
  searchRank: 7,
  route: (record) => `#/todos/${encodeURIComponent(idTail(record))}`,
};
const event: TypeView = {
  type: "event",
  nav: "calendar",
  searchRank: 10,
  route: (record) => `#/calendar/day/${eventStartDate(record)}?sheet=event/${idTail(record)}`,
};

function facet(record: RecordLike, name: string): Record<string, unknown> | null {
  const value = record[name];
  return typeof value === "object" && value !== null ? (value as Record<string, unknown>) : null;
}

/** Items route by what they carry: a note's page, a todo, an event's day; else the inbox. */
function itemRoute(record: RecordLike): string {
  const body = facet(record, "body");
  if (body) return `#/notes/${encodeURIComponent(String(body.slug ?? record.slug ?? ""))}`;
  if (facet(record, "task")) return todo.route(record);
  const time = facet(record, "time");
  if (time) return event.route({ ...record, start: time.start });
  return "#/inbox";
}

const item: TypeView = { type: "item", nav: "notes", searchRank: 6, route: itemRoute };
const folder: TypeView = {
  type: "folder",
  nav: "notes",
  searchRank: 8,
  route: (record) => `#/${String(record.tree)}/f/${encodeURIComponent(idTail(record))}`,
};

export function defineBuildFeatures(): void {
  defineFeature({ id: "inbox", depends: ["todos"] });
  defineFeature({ id: "todos", types: [todo] });
  defineFeature({ id: "calendar", depends: ["todos"], types: [event] });
  defineFeature({ id: "notes", types: [note, item, folder] });
  defineFeature({ id: "wiki", depends: ["notes"], types: [topic] });
  defineFeature({ id: "people", types: [person, org] });
  defineFeature({ id: "projects", types: [project] });
  defineFeature({ id: "real-estate", types: [place] });
  sealRegistry();
}
