// The overlay hosts, mounted once by the shell: pages ask them for menus, confirmations and
// pickers instead of drawing floating panels of their own.
import "./overlays.css";
import { ConfirmHost } from "./ConfirmHost";
import { MenuHost } from "./MenuHost";
import { PickerHost } from "./PickerHost";

export function OverlayHosts() {
  return (
    <>
      <ConfirmHost />
      <PickerHost />
      <MenuHost />
    </>
  );
}
