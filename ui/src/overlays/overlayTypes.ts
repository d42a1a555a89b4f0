// The requests pages make of the overlay hosts. Pages never draw their own floating panels: they
// describe a menu, a confirmation or a picker and one host, mounted once by the shell, shows it.
import type { ComponentChildren } from "preact";

/** Stack ranks: the open overlay with the highest rank (the newest among equals) closes first. */
export const OVERLAY_RANK = {
  banner: 0,
  sheet: 10,
  lifted: 20,
  palette: 30,
  dialog: 40,
  picker: 50,
  menu: 60,
  tooltip: 70,
} as const;

export type OverlayRank = (typeof OVERLAY_RANK)[keyof typeof OVERLAY_RANK];

export interface Point {
  x: number;
  y: number;
}

/** Where a floating panel opens: below an element, or at a point of the window. */
export type Anchor = { element: Element } | { point: Point };

export interface MenuItem {
  id?: string;
  label: string;
  icon?: string;
  /** A label colour, shown as a small square. */
  color?: string;
  /** A key hint, as a combo of `keys.ts` ("mod+backspace"). */
  kbd?: string;
  /** Right-aligned text. */
  hint?: string;
  checked?: boolean;
  /** Runs and stays open with its check toggled. */
  keep?: boolean;
  /** Why the item cannot run; shown as its tooltip. */
  disabled?: string;
  danger?: boolean;
  run?: () => void;
  separator?: boolean;
  /** An item with a group and no `run` is a heading. */
  group?: string;
  /** Listed only while searching with at least two characters. */
  searchOnly?: boolean;
}

export interface MenuOptions {
  /** The menu's accessible name. Default "Actions". */
  label?: string;
  /** Placeholder of a search field; no field without it. */
  search?: string;
  minWidth?: number;
  /** Backspace in the empty search field. */
  back?: () => void;
  anchor: Anchor;
}

export interface ConfirmRequest {
  title: string;
  text?: string;
  text2?: string;
  /** The confirm button's label. */
  confirm: string;
  danger?: boolean;
  input?: { label: string; placeholder?: string; value?: string; required?: boolean };
  alt?: { label: string; value: string };
}

export interface ConfirmAnswer {
  /** True only for the confirm button (or its keys); the alternative answers false with `alt`. */
  ok: boolean;
  /** The input's value, when the request had an input. */
  value?: string;
  /** The alternative's value, when the alternative button was chosen. */
  alt?: string;
}

/** The folder picker: the folders the records `ids` may move to, over `folders.moveTargets`. */
export interface FolderPickerRequest {
  kind: "folder";
  label: string;
  anchor?: Anchor;
  ids: string[];
  /** Called with the chosen folder's id. */
  onpick: (folderId: string | null) => void;
}

/** The relation picker: a record of the types `to` (several with `many`). */
export interface RelationPickerRequest {
  kind: "relation";
  label: string;
  anchor?: Anchor;
  /** The record types that may be picked. */
  to: string[];
  many?: boolean;
  selected?: string[];
  allowClear?: boolean;
  /** Called with the picked record's id, or null when cleared. */
  onpick: (id: string | null) => void;
}

/** The select picker: one of a list of values. */
export interface SelectPickerRequest {
  kind: "select";
  label: string;
  anchor?: Anchor;
  options: string[];
  /** How values are shown; a value without a label shows itself. */
  labels?: Readonly<Record<string, string>>;
  value?: string | null;
  allowClear?: boolean;
  /** Offered as "Create ‘<text>’" when no option equals the typed text. */
  oncreate?: (text: string) => void;
  /** Called with the chosen value, or null when cleared. */
  onpick: (value: string | null) => void;
}

/** A panel a feature draws itself in the picker frame (the add-reminder popover, a time field). */
export interface PanelPickerRequest {
  kind: "panel";
  label: string;
  anchor?: Anchor;
  /** The panel's content; `close` closes it and gives focus back to the anchor. */
  render: (close: () => void) => ComponentChildren;
}

/** Pickers whose content arrives with later screens (date, month). */
export interface OtherPickerRequest {
  kind: "date" | "month";
  label: string;
  anchor?: Anchor;
  onpick: (value: unknown) => void;
  [option: string]: unknown;
}

export type PickerRequest = FolderPickerRequest | RelationPickerRequest | SelectPickerRequest | PanelPickerRequest | OtherPickerRequest;
