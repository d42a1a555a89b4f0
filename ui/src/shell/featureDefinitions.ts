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

export function defineBuildFeatures(): void {
  defineFeature({ id: "inbox", depends: ["todos"] });
  defineFeature({ id: "todos", types: [todo] });
  defineFeature({ id: "calendar", depends: ["todos"], types: [event] });
  defineFeature({ id: "notes", types: [note] });
  defineFeature({ id: "wiki", depends: ["notes"], types: [topic] });
  defineFeature({ id: "people", types: [person, org] });
  defineFeature({ id: "projects", types: [project] });
  defineFeature({ id: "real-estate", types: [place] });
  sealRegistry();
}
