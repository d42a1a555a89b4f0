// One pane's strip of tabs with its buttons: each tab a link to its entry with pin and close
// toggles, then "New tab", the pane actions menu and, for side panes, "Close … pane".
import { useEffect, useRef, useState } from "preact/hooks";
import { openMenu } from "../../overlays/menuHost";
import { PANE_NAMES, paneMenuItems, tabMenuItems, type PaneMenuHost } from "./paneMenus";
import { closePane, closeTab, isEmptyTab, newTab, openInPane, paneTabs, reorder, shiftedOrder, shownEntry, shownTab, togglePin, type PaneNumber } from "./panes";
import { newEmptyTabId } from "./paneController";
import { pressTab } from "./tabDrag";
import { tabLook, tabWidth } from "./tabWidth";

const STRIP_LABELS = ["Note tabs", "Second pane tabs", "Third pane tabs"] as const;

/** The strip's room for tabs in pixels, followed as the window and the panes change. */
function useRoom(): [(element: HTMLElement | null) => void, number] {
  const [room, setRoom] = useState(0);
  const observer = useRef<ResizeObserver | null>(null);
  useEffect(() => () => observer.current?.disconnect(), []);
  const attach = (element: HTMLElement | null) => {
    observer.current?.disconnect();
    if (!element) return;
    observer.current = new ResizeObserver(() => setRoom(element.clientWidth));
    observer.current.observe(element);
  };
  return [attach, room];
}

export function TabStrip({ host, pane }: { host: PaneMenuHost; pane: PaneNumber }) {
  const { panes } = host;
  const state = panes.state.value;
  const ids = paneTabs(state, pane);
  const shown = shownTab(state, pane);
  const detailsOpen = host.details.pane.value !== null;
  const [attachRoom, room] = useRoom();
  // While the pointer is over the strip, closing a tab keeps the others' width.
  const [held, setHeld] = useState<number | null>(null);
  const width = held ?? tabWidth(ids.length, room);
  const look = tabLook(width);

  const select = (id: string) => void panes.run((now) => openInPane(now, pane, id));
  const moveBy = async (id: string, by: -1 | 1) => {
    const order = shiftedOrder(panes.state.peek(), pane, id, by);
    if (!order) return;
    if (await panes.run((now) => reorder(now, pane, order, panes.label(id), id))) focusTab(id);
  };
  const focusTab = (id: string) =>
    requestAnimationFrame(() => document.querySelector<HTMLElement>(`[data-pane="${pane}"] [data-tab="${CSS.escape(id)}"]`)?.focus());
  const onTabKey = (event: KeyboardEvent, id: string) => {
    const index = ids.indexOf(id);
    if (event.altKey && event.shiftKey && (event.key === "ArrowLeft" || event.key === "ArrowRight")) {
      event.preventDefault();
      void moveBy(id, event.key === "ArrowLeft" ? -1 : 1);
      return;
    }
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const target =
      event.key === "ArrowLeft" ? ids[(index - 1 + ids.length) % ids.length]
      : event.key === "ArrowRight" ? ids[(index + 1) % ids.length]
      : event.key === "Home" ? ids[0]
      : event.key === "End" ? ids[ids.length - 1]
      : undefined;
    if (target === undefined) return;
    event.preventDefault();
    focusTab(target);
    select(target);
  };

  return (
    <div class="tab-strip" role="group" aria-label="Tabs and pane controls" data-region="tabs" onPointerLeave={() => setHeld(null)}>
      <div
        class="tab-list"
        role="tablist"
        aria-label={STRIP_LABELS[pane - 1]}
        ref={attachRoom}
        onWheel={(event) => {
          const list = event.currentTarget;
          if (event.deltaY === 0 || list.scrollWidth <= list.clientWidth) return;
          event.preventDefault();
          list.scrollLeft += Math.sign(event.deltaY) * Math.max(width, Math.abs(event.deltaY));
        }}
      >
        {ids.map((id) => {
          const title = panes.label(id);
          const pinned = state.pinned.includes(id);
          const empty = isEmptyTab(id);
          const selected = id === shown;
          return (
            <div class={`tab tab-${look}${selected ? " tab-selected" : ""}${pinned ? " tab-pinned" : ""}`} key={id} ref={(element) => element?.style.setProperty("width", `${width}px`)}>
              <a
                role="tab"
                class="tab-link"
                data-tab={id}
                aria-selected={selected}
                tabIndex={selected ? 0 : -1}
                href={empty ? undefined : (panes.entry(id)?.route ?? undefined)}
                title={title}
                draggable={false}
                onPointerDown={(event) => pressTab(event, panes, id, pane)}
                onClick={(event) => {
                  event.preventDefault();
                  select(id);
                }}
                onKeyDown={(event) => onTabKey(event, id)}
                onContextMenu={(event) => {
                  event.preventDefault();
                  openMenu(tabMenuItems(host, id), { label: "Tab actions", anchor: { point: { x: event.clientX, y: event.clientY } } });
                }}
              >
                <span class="tab-icon" aria-hidden="true">
                  {empty ? "+" : pinned ? "•" : "▤"}
                </span>
                {look !== "icon" && <span class="tab-title">{title}</span>}
              </a>
              {!empty && look === "full" && (
                <button
                  type="button"
                  class="tab-button"
                  aria-label={`${pinned ? "Unpin" : "Pin"} tab ${title}`}
                  aria-pressed={pinned}
                  onClick={() => panes.set(togglePin(panes.state.peek(), id))}
                >
                  {pinned ? "●" : "○"}
                </button>
              )}
              {!pinned && (
                <button
                  type="button"
                  class="tab-button"
                  aria-label={`Close tab ${title}`}
                  onClick={() => {
                    setHeld(width);
                    void panes.run((now) => closeTab(now, id));
                  }}
                >
                  ×
                </button>
              )}
            </div>
          );
        })}
      </div>
      <button type="button" class="tab-tool" aria-label="New tab" title="New tab" onClick={() => void panes.run((now) => newTab(now, pane, newEmptyTabId()))}>
        +
      </button>
      <button
        type="button"
        class="tab-tool"
        aria-label={detailsOpen ? "Hide right sidebar" : "Show right sidebar"}
        title={detailsOpen ? "Hide right sidebar" : "Show right sidebar"}
        aria-pressed={detailsOpen}
        disabled={!detailsOpen && shownEntry(state, pane) === null}
        onClick={() => host.details.toggle(pane)}
      >
        ◨
      </button>
      <button
        type="button"
        class="tab-tool"
        aria-label={`${PANE_NAMES[pane - 1]} pane actions`}
        title="Tabs and panes"
        onClick={(event) => openMenu(paneMenuItems(host, pane), { label: `${PANE_NAMES[pane - 1]} pane actions`, anchor: { element: event.currentTarget } })}
      >
        ⋯
      </button>
      {pane > 1 && (
        <button
          type="button"
          class="tab-tool"
          aria-label={`Close ${PANE_NAMES[pane - 1].toLowerCase()} pane`}
          title={`Close ${PANE_NAMES[pane - 1].toLowerCase()} pane`}
          onClick={() => void panes.run((now) => closePane(now, pane))}
        >
          ✕
        </button>
      )}
    </div>
  );
}
