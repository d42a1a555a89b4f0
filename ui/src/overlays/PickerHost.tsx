// The picker host: the one open picker, placed next to its anchor (or at the middle of the window,
// a fifth of the way down) in an entry of the overlay stack: the folder, relation and select
// pickers and the panels features draw themselves here; the date and month pickers plug in with
// their screens.
import { useMemo } from "preact/hooks";
import type { Shown } from "./floatingHost";
import { FloatingPanel } from "./FloatingPanel";
import { FolderPicker } from "./FolderPicker";
import { OVERLAY_RANK, type Anchor, type PickerRequest } from "./overlayTypes";
import { pickers } from "./pickerHost";
import { RelationPicker } from "./RelationPicker";
import { SelectPicker } from "./SelectPicker";

const HALF_PICKER_WIDTH = 160;
const SHOWN_KINDS = new Set<PickerRequest["kind"]>(["folder", "relation", "select", "panel"]);

export function PickerHost() {
  const picker = pickers.shown.value;
  if (!picker || !SHOWN_KINDS.has(picker.request.kind)) return null;
  return <OpenPicker key={picker.serial} picker={picker} />;
}

function PickerContent({ request }: { request: PickerRequest }) {
  if (request.kind === "folder") return <FolderPicker request={request} close={pickers.close} />;
  if (request.kind === "relation") return <RelationPicker request={request} close={pickers.close} />;
  if (request.kind === "select") return <SelectPicker request={request} close={pickers.close} />;
  if (request.kind === "panel") return <>{request.render(pickers.close)}</>;
  return null;
}

function OpenPicker({ picker }: { picker: Shown<PickerRequest> }) {
  const anchor = useMemo<Anchor>(
    () => picker.request.anchor ?? { point: { x: window.innerWidth / 2 - HALF_PICKER_WIDTH, y: window.innerHeight * 0.2 } },
    [],
  );
  return (
    <FloatingPanel anchor={anchor} rank={OVERLAY_RANK.picker} close={pickers.close} dismiss={pickers.dismiss} class="picker-panel">
      <PickerContent request={picker.request} />
    </FloatingPanel>
  );
}
