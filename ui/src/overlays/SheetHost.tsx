// The sheet host: the one sheet the location addresses, as a side panel (a modal bottom sheet on the
// phone layout). It loads the sheet's component on demand, gives it the draft discarded at the same
// address, puts focus in its first field once its frame has rendered, replays a Ctrl/⌘ Enter pressed
// while it loaded, and gives focus back to the opener when it goes away.
import type { ComponentType } from "preact";
import { createContext } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { phone } from "../core/appState";
import { recoverFromChunkFailure } from "../shell/chunkRecovery";
import { comboOf } from "../shell/keys";
import { useOverlay } from "./overlayStack";
import { OVERLAY_RANK } from "./overlayTypes";
import type { SheetAddress } from "./sheetAddress";
import { chooseSheet, type SheetLoader } from "./sheetChoice";
import { SheetFrame } from "./SheetFrame";
import { closeSheet, openSheetAddress, setSheetDirty, sheetOpener, takeDraftFor } from "./sheetHost";

export interface SheetProps {
  args: Readonly<Record<string, string>>;
  close: () => void;
  /** The input discarded at this address, to restore. */
  draft?: unknown;
}

/** How a sheet reports unsaved input: dirty, with a function that returns that input. There is one
 * sheet at a time, so the context's value is always the host's. */
export const SheetDraft = createContext<(dirty: boolean, snapshot?: () => unknown) => void>(setSheetDirty);
SheetDraft.displayName = "sheet-draft";

const FRAME_WAIT = 600;
const CONTAINER_FOCUS_AFTER = 30;
const FIELDS = "input:not(:disabled), textarea:not(:disabled), select:not(:disabled), [contenteditable=true]";

interface SheetHostProps {
  registered: (kind: string) => SheetLoader | undefined;
  builtIn: Readonly<Record<string, SheetLoader>>;
}

export function SheetHost({ registered, builtIn }: SheetHostProps) {
  const address = openSheetAddress.value;
  return address ? <OpenSheet key={address.raw} address={address} registered={registered} builtIn={builtIn} /> : null;
}

type Loaded = { component: ComponentType<SheetProps> } | { failed: true } | null;

function componentOf(module: unknown): ComponentType<SheetProps> {
  const component = typeof module === "function" ? module : (module as { default?: unknown } | null)?.default;
  if (typeof component !== "function") throw new Error("the sheet module has no component");
  return component as ComponentType<SheetProps>;
}

function OpenSheet({ address, registered, builtIn }: SheetHostProps & { address: SheetAddress }) {
  const choice = chooseSheet(address, registered, builtIn);
  const [loaded, setLoaded] = useState<Loaded>(null);
  const [draft] = useState(() => takeDraftFor(address.raw));
  const container = useRef<HTMLDivElement>(null);
  const onPhone = phone.value;
  useOverlay(true, OVERLAY_RANK.sheet, closeSheet);

  useEffect(() => {
    if (!("loader" in choice)) return;
    let current = true;
    choice
      .loader()
      .then((module) => current && setLoaded({ component: componentOf(module) }))
      .catch(() => {
        if (!current) return;
        setLoaded({ failed: true });
        recoverFromChunkFailure();
      });
    return () => {
      current = false;
    };
  }, []);

  useEffect(() => {
    let frames = 0;
    let handle = 0;
    let replay: KeyboardEvent | null = null;
    const remember = (event: KeyboardEvent) => {
      if (comboOf(event) !== "mod+enter") return;
      replay = event;
      event.preventDefault();
      event.stopPropagation();
    };
    window.addEventListener("keydown", remember, true);
    const stopRemembering = () => window.removeEventListener("keydown", remember, true);
    const tick = () => {
      frames += 1;
      const box = container.current;
      if (box?.querySelector(".sheet-frame")) {
        stopRemembering();
        const field = onPhone ? null : box.querySelector<HTMLElement>(FIELDS);
        (field ?? box).focus();
        if (replay) {
          const { ctrlKey, metaKey, shiftKey, altKey } = replay;
          document.activeElement?.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", ctrlKey, metaKey, shiftKey, altKey, bubbles: true, cancelable: true }));
        }
        return;
      }
      if (frames === CONTAINER_FOCUS_AFTER) box?.focus();
      if (frames < FRAME_WAIT) handle = requestAnimationFrame(tick);
      else stopRemembering();
    };
    handle = requestAnimationFrame(tick);
    return () => {
      cancelAnimationFrame(handle);
      stopRemembering();
      const opener = sheetOpener();
      requestAnimationFrame(() => {
        const focused = document.activeElement;
        const lost = focused === null || focused === document.body || !focused.isConnected;
        if (lost && openSheetAddress.peek() === null && opener?.isConnected) opener.focus();
      });
    };
  }, []);

  let content;
  if ("pending" in choice) {
    content = (
      <SheetFrame title={choice.pending} close={closeSheet}>
        <p class="sheet-pending">This sheet arrives with its unit.</p>
      </SheetFrame>
    );
  } else if (loaded && "failed" in loaded) {
    content = (
      <p class="alert-line sheet-load-error" role="alert">
        Vossa couldn't load this part ·{" "}
        <button type="button" class="link-button" onClick={() => location.reload()}>
          Reload
        </button>
      </p>
    );
  } else if (loaded) {
    const Sheet = loaded.component;
    content = <Sheet args={address.args} close={closeSheet} draft={draft} />;
  } else {
    content = <p class="sheet-loading" aria-busy="true" />;
  }

  const wide = address.kind === "people-import";
  return (
    <>
      {onPhone && <button type="button" class="overlay-backdrop sheet-backdrop" aria-label="Close" onClick={closeSheet} />}
      <div
        ref={container}
        class={`sheet-host${onPhone ? " sheet-host-phone" : ""}${wide ? " sheet-host-wide" : ""}`}
        role="dialog"
        aria-modal={onPhone ? "true" : undefined}
        aria-label="Sheet"
        data-sheet={address.kind}
        tabIndex={-1}
      >
        {content}
      </div>
    </>
  );
}
