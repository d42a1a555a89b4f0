// The frame that menus and pickers share: placed next to its anchor by the floating rule, holding
// an entry of the overlay stack, closed by a press outside it and its anchor; on the phone layout
// a bottom sheet above a "Close" backdrop.
import type { ComponentChildren } from "preact";
import { useEffect, useRef } from "preact/hooks";
import { phone } from "../core/appState";
import { anchorElement } from "./floatingHost";
import { useOverlay } from "./overlayStack";
import type { Anchor, OverlayRank } from "./overlayTypes";
import { useFloatingPlacement } from "./placement";

interface FloatingPanelProps {
  anchor: Anchor;
  rank: OverlayRank;
  /** Escape, the backdrop: closes and gives focus back to the anchor. */
  close: () => void;
  /** A press elsewhere: closes and leaves focus where the press puts it. */
  dismiss: () => void;
  class: string;
  minWidth?: number;
  onKeyDown?: (event: KeyboardEvent) => void;
  children: ComponentChildren;
}

/** Whether an element belongs to an open menu or picker (they may sit above a modal dialog). */
export function inFloatingPanel(element: Element): boolean {
  return element.closest(".floating-panel") !== null;
}

export function FloatingPanel(props: FloatingPanelProps) {
  const panel = useRef<HTMLDivElement>(null);
  const onPhone = phone.value;
  const latest = useRef(props);
  latest.current = props;
  useOverlay(true, props.rank, props.close);
  useFloatingPlacement(panel, onPhone ? null : props.anchor);

  useEffect(() => {
    if (panel.current && props.minWidth) panel.current.style.minWidth = `${props.minWidth}px`;
  }, [props.minWidth]);

  useEffect(() => {
    const onPress = (event: PointerEvent) => {
      const target = event.target instanceof Node ? event.target : null;
      const anchor = anchorElement(latest.current.anchor);
      if (!target || panel.current?.contains(target) || anchor?.contains(target)) return;
      if (target instanceof Element && target.closest(".overlay-backdrop")) return;
      latest.current.dismiss();
    };
    document.addEventListener("pointerdown", onPress, true);
    return () => document.removeEventListener("pointerdown", onPress, true);
  }, []);

  return (
    <>
      {onPhone && (
        <button type="button" class="overlay-backdrop" aria-label="Close" onClick={() => latest.current.close()} />
      )}
      <div ref={panel} class={`floating-panel ${onPhone ? "floating-sheet" : "floating-placed"} ${props.class}`} onKeyDown={props.onKeyDown}>
        {props.children}
      </div>
    </>
  );
}
