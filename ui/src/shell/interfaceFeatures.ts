// The interface features of this build, registered in order, each under its own feature id.
import { registerReminders } from "../todos/reminders/reminderRegistrations";
import type { Command, InterfaceRegistry, SidebarEntry } from "./interfaceRegistry";

export interface InterfaceFeature {
  id: string;
  name: string;
  icon: string;
  sidebar: SidebarEntry[];
  register: (registry: InterfaceRegistry) => void;
}

const TODO_VIEWS: Array<[string, string, string]> = [
  ["today", "Today", "sun"],
  ["upcoming", "Upcoming", "calendar"],
  ["anytime", "Anytime", "circle-dashed"],
  ["done", "Done", "check"],
];
const CALENDAR_VIEWS: Array<[string, string, string]> = [
  ["day", "Day", "1"],
  ["week", "Week", "2"],
  ["month", "Month", "3"],
];

function todoCommands(): Command[] {
  return [
    {
      id: "go.todos",
      label: "Todos",
      group: "Go to",
      icon: "list-todo",
      kbd: "g t",
      keywords: "tasks todo list board kanban",
      run: (context) => context.go("#/todos"),
    },
    ...TODO_VIEWS.map(([view, label, icon]): Command => ({
      id: `go.todos.${view}`,
      label: `Todos › ${label}`,
      group: "Go to",
      icon,
      ...(view === "done" ? { keywords: "logbook" } : {}),
      run: (context) => context.go(`#/todos/${view}`),
    })),
    {
      id: "go.todos.current",
      label: "Open todos",
      group: "Commands",
      icon: "list-todo",
      when: (context) => context.current?.type === "project" || context.current?.type === "place",
      run: (context) => {
        const current = context.current;
        if (!current) return;
        const slug = encodeURIComponent(String(current.slug ?? ""));
        context.go(current.type === "project" ? `#/todos/p/${slug}` : `#/todos/at/${slug}`);
      },
    },
  ];
}

function calendarCommands(): Command[] {
  return CALENDAR_VIEWS.map(([view, label, kbd]) => ({
    id: `go.calendar.${view}`,
    label: `Calendar › ${label}`,
    group: "Go to",
    icon: "calendar",
    kbd,
    keywords: "calendar plan schedule view",
    run: (context) => context.go(`#/calendar/${view}/${view === "month" ? context.today.slice(0, 7) : context.today}`),
  }));
}

export const INTERFACE_FEATURES: InterfaceFeature[] = [
  {
    id: "todos",
    name: "Todos",
    icon: "list-todo",
    sidebar: [{ key: "todos", label: "Todos", icon: "list-todo", href: "#/todos", order: 20, kbd: "g t" }],
    register: (registry) => {
      todoCommands().forEach((command) => registry.command(command));
      registerReminders(registry);
    },
  },
  {
    id: "calendar",
    name: "Calendar",
    icon: "calendar",
    sidebar: [{ key: "calendar", label: "Calendar", icon: "calendar", href: "#/calendar", order: 30, kbd: "g c" }],
    register: (registry) => calendarCommands().forEach((command) => registry.command(command)),
  },
  {
    id: "notes",
    name: "Notes",
    icon: "note",
    sidebar: [{ key: "notes", label: "Journal", icon: "note", href: "#/notes", order: 50, kbd: "g n" }],
    register: () => {},
  },
];

/** Registers every interface feature under its id as the registry's unit. */
export function registerInterfaceFeatures(registry: InterfaceRegistry): void {
  for (const feature of INTERFACE_FEATURES) {
    registry.setUnit(feature.id);
    registry.sidebar(feature.sidebar);
    feature.register(registry);
  }
}
