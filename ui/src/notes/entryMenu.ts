// What the pane showing an entry puts at the top of its "Entry actions" menu (pinning its tab,
// adding a pane); the entry's own page actions follow. Provided by the workspace's panes.
import { createContext } from "preact";
import type { MenuItem } from "../overlays/overlayTypes";

export const EntryMenu = createContext<(id: string) => MenuItem[]>(() => []);
