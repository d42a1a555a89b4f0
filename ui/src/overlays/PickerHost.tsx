// The picker host: the one open picker, placed next to its anchor (or at the middle of the window,
// a fifth of the way down) in an entry of the overlay stack. The folder picker is its first kind.
import { useMemo } from "preact/hooks";
import type { Shown } from "./floatingHost";
import { FloatingPanel } from "./FloatingPanel";
import { FolderPicker } from "./FolderPicker";
import { OVERLAY_RANK, type Anchor, type FolderPickerRequest } from "./overlayTypes";
import { pickers } from "./pickerHost";

const HALF_PICKER_WIDTH = 160;

export function PickerHost() {
  const picker = pickers.shown.value;
  if (!picker || picker.request.kind !== "folder") return null;
  return <OpenPicker key={picker.serial} picker={picker as Shown<FolderPickerRequest>} />;
}

function OpenPicker({ picker }: { picker: Shown<FolderPickerRequest> }) {
  const anchor = useMemo<Anchor>(
    () => picker.request.anchor ?? { point: { x: window.innerWidth / 2 - HALF_PICKER_WIDTH, y: window.innerHeight * 0.2 } },
    [],
  );
  return (
    <FloatingPanel anchor={anchor} rank={OVERLAY_RANK.picker} close={pickers.close} dismiss={pickers.dismiss} class="picker-panel">
      <FolderPicker request={picker.request} close={pickers.close} />
    </FloatingPanel>
  );
}
