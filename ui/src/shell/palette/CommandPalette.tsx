// The command palette ("Search journal and commands"): one modal search box over the journal.
// Every keystroke asks the core once for the rows of the query and scope and shows exactly those;
// ↑ ↓ move the highlight, Enter chooses, Ctrl/⌘ Enter creates an entry titled by the query.
// While a choice runs the input and buttons are disabled and Escape waits; a refusal stays in
// the alert line with the query kept.
import { Fragment } from "preact";
import { useEffect, useRef } from "preact/hooks";
import { appState } from "../../core/appState";
import { inFloatingPanel } from "../../overlays/FloatingPanel";
import { openOverlay } from "../../overlays/overlayStack";
import { OVERLAY_RANK } from "../../overlays/overlayTypes";
import { Icon } from "../Icons";
import { comboOf } from "../keys";
import type { PaneNumber } from "../workspace/panes";
import { chooseRow, createFromPalette, runsCommand, type ChoiceTarget } from "./paletteChoice";
import { commandsForCore, paletteCommands, type PaletteCommand, type PaletteHost } from "./paletteCommands";
import { paletteCore, TEMPLATE_PREFIX, type PaletteResults, type PaletteRow } from "./paletteCore";
import { closePalette, palette, updatePalette, type PaletteScope, type PaletteSession } from "./paletteState";
import "./palette.css";
import { requestFind } from "../../notes/editor/tools/findRequest";

/** What the workspace lets the palette do for the pane it serves. */
export interface PaletteWorkspace {
  commands: (pane: PaneNumber) => PaletteHost;
  /** Opens an entry in the pane (or in a new pane); the refusal, or null. */
  openEntry: (pane: PaneNumber, addsPane: boolean, id: string, focusText: boolean) => Promise<string | null>;
  /** The folder of the pane's entry or shown folder, where new entries go. */
  folderFor: (pane: PaneNumber) => string | undefined;
}

const SCOPES: { scope: PaletteScope; label: string }[] = [
  { scope: "all", label: "All" },
  { scope: "commands", label: "> Commands" },
  { scope: "create", label: "+ Create" },
];

const FOCUSABLE = "input:not(:disabled), button:not(:disabled)";

export function CommandPalette({ workspace }: { workspace: PaletteWorkspace }) {
  const session = palette.value;
  return session ? <PaletteDialog key={session.serial} session={session} workspace={workspace} /> : null;
}

function rowIcon(row: PaletteRow, commands: PaletteCommand[]) {
  if (row.cmd === "go.daily") return "calendar";
  if (row.kind === "record" || row.cmd === "create.note" || row.cmd?.startsWith(TEMPLATE_PREFIX)) return "note";
  return commands.find((command) => command.id === row.cmd)?.icon ?? "plus";
}

function rowHint(row: PaletteRow): string {
  return row.kbd || (row.kind === "record" ? "Entry" : row.meta || row.group);
}

/** Holds the palette's place in the overlay stack; Escape while a choice runs closes nothing. */
function usePaletteOverlay(serial: number) {
  useEffect(() => {
    let release = () => {};
    const hold = () => {
      release = openOverlay(OVERLAY_RANK.palette, () => {
        if (palette.peek()?.busy) hold();
        else closePalette();
      });
    };
    hold();
    return () => release();
  }, [serial]);
}

function PaletteDialog({ session, workspace }: { session: PaletteSession; workspace: PaletteWorkspace }) {
  const dialog = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  void appState.version.value;
  const today = appState.today.value;
  usePaletteOverlay(session.serial);

  let commands: PaletteCommand[] = [];
  let results: PaletteResults = { rows: [], createTitle: null };
  let failure = "";
  try {
    commands = paletteCommands(workspace.commands(session.pane));
    results = paletteCore.results(session.query, session.scope, commandsForCore(commands), today);
  } catch (error) {
    failure = error instanceof Error ? error.message : String(error);
  }
  const rows = results.rows;
  const highlighted = rows.length ? Math.min(session.highlighted, rows.length - 1) : -1;
  const { busy } = session;

  useEffect(() => {
    input.current?.focus();
    const pullBack = (event: FocusEvent) => {
      const target = event.target;
      if (palette.peek()?.serial !== session.serial || !(target instanceof Element)) return;
      if (!dialog.current?.contains(target) && !inFloatingPanel(target)) input.current?.focus();
    };
    document.addEventListener("focusin", pullBack);
    return () => document.removeEventListener("focusin", pullBack);
  }, []);

  useEffect(() => {
    if (highlighted >= 0) document.getElementById(`palette-row-${highlighted}`)?.scrollIntoView({ block: "nearest" });
  }, [highlighted, session.query, session.scope]);

  const target: ChoiceTarget = {
    openEntry: (id, focusText) => workspace.openEntry(session.pane, session.addsPane, id, focusText),
    folder: () => workspace.folderFor(session.pane),
    today,
  };

  /** Runs a choice with the palette busy; it closes when the choice is done, else shows why not. */
  const runChoice = async (choice: () => Promise<string | null>, returnFocus: boolean) => {
    updatePalette({ busy: true, error: "" });
    let refusal: string | null;
    try {
      refusal = await choice();
    } catch (error) {
      refusal = error instanceof Error ? error.message : String(error);
    }
    if (palette.peek()?.serial !== session.serial) return;
    if (refusal === null) {
      closePalette(returnFocus);
      return;
    }
    updatePalette({ busy: false, error: refusal || "Could not save. Your text is still here." });
    requestAnimationFrame(() => input.current?.focus());
  };

  const choose = (row: PaletteRow | undefined) => {
    if (!row || palette.peek()?.busy) return;
    if (runsCommand(row)) {
      const command = commands.find((each) => each.id === row.cmd);
      closePalette();
      command?.run();
      return;
    }
    if (row.kind === "record" && row.id) requestFind(row.id, session.query);
    void runChoice(() => chooseRow(row, target), row.kind === "record");
  };

  const createTitled = (title: string) => {
    if (!palette.peek()?.busy) void runChoice(() => createFromPalette(target, { title }), false);
  };

  const cycleFocus = (by: number) => {
    const stops = [...(dialog.current?.querySelectorAll<HTMLElement>(FOCUSABLE) ?? [])];
    if (stops.length === 0) return;
    const at = stops.indexOf(document.activeElement as HTMLElement);
    stops[(at + by + stops.length) % stops.length].focus();
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.defaultPrevented || event.isComposing) return;
    const combo = comboOf(event);
    if (combo === "arrowdown" || combo === "arrowup") {
      if (rows.length) updatePalette({ highlighted: (highlighted + (combo === "arrowdown" ? 1 : -1) + rows.length) % rows.length });
    } else if (combo === "enter" && event.target === input.current) {
      choose(rows[highlighted]);
    } else if (combo === "mod+enter") {
      if (results.createTitle) createTitled(results.createTitle);
    } else if (combo === "tab" || combo === "shift+tab") {
      cycleFocus(combo === "tab" ? 1 : -1);
    } else {
      return;
    }
    event.preventDefault();
    event.stopPropagation();
  };

  const setScope = (scope: PaletteScope) => {
    updatePalette({ scope, highlighted: 0 });
    input.current?.focus();
  };

  const seenGroups = new Set<string>();
  return (
    <div class="modal-backdrop palette-backdrop" onClick={(event) => event.target === event.currentTarget && !palette.peek()?.busy && closePalette()}>
      <div ref={dialog} class="palette" role="dialog" aria-modal="true" aria-label="Search journal and commands" aria-busy={busy} onKeyDown={onKeyDown}>
        <input
          ref={input}
          class="palette-input"
          type="text"
          role="combobox"
          aria-label="Search journal and commands"
          aria-expanded="true"
          aria-controls="palette-rows"
          aria-activedescendant={highlighted >= 0 ? `palette-row-${highlighted}` : undefined}
          placeholder="Search, type a title, or use > commands / + create…"
          autocomplete="off"
          spellcheck={false}
          value={session.query}
          disabled={busy}
          onInput={(event) => updatePalette({ query: event.currentTarget.value, highlighted: 0 })}
        />
        <div class="palette-scopes" role="group" aria-label="Search in">
          {SCOPES.map(({ scope, label }) => (
            <button key={scope} type="button" class="palette-scope" aria-pressed={session.scope === scope} disabled={busy} onClick={() => setScope(scope)}>
              {label}
            </button>
          ))}
        </div>
        {(session.error || failure) && (
          <p class="alert-line palette-alert" role="alert">
            {session.error || failure}
          </p>
        )}
        <div id="palette-rows" class="palette-rows" role="listbox" aria-label="Results">
          {rows.map((row, index) => {
            const heading = !seenGroups.has(row.group);
            seenGroups.add(row.group);
            return (
              <Fragment key={row.key}>
                {heading && (
                  <div class="palette-group" role="presentation">
                    {row.group}
                  </div>
                )}
                <div
                  id={`palette-row-${index}`}
                  class="palette-row"
                  role="option"
                  aria-selected={index === highlighted}
                  aria-disabled={busy}
                  onMouseMove={() => index !== highlighted && updatePalette({ highlighted: index })}
                  onMouseDown={(event) => event.preventDefault()}
                  onClick={() => choose(row)}
                >
                  <Icon name={rowIcon(row, commands)} />
                  <span class="palette-label">
                    <span>{row.label}</span>
                    {row.snippet && <span class="palette-snippet">{row.snippet}</span>}
                  </span>
                  <span class="palette-hint">{rowHint(row)}</span>
                </div>
              </Fragment>
            );
          })}
        </div>
        {rows.length === 0 && !failure && <p class="palette-empty">No matching notes or commands.</p>}
        <footer class="palette-footer">
          <span>↑ ↓ Navigate · Enter Open · Ctrl/⌘ Enter New entry</span>
          <span>Esc Close</span>
        </footer>
      </div>
    </div>
  );
}
