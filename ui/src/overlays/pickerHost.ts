// The picker host's state: the one picker shown. `PickerHost` draws it.
import { floatingHost } from "./floatingHost";
import type { PickerRequest } from "./overlayTypes";

export const pickers = floatingHost<PickerRequest>((request) => request.anchor);

/** Shows the picker, replacing any picker that is open. */
export function openPicker(request: PickerRequest): void {
  pickers.open(request);
}

/** Closes the picker and gives focus back to its anchor element. */
export function closePicker(): void {
  pickers.close();
}
