// The link form: an address for the selected text, checked and written by the core. A refused
// address shows the core's message under the field and changes nothing.
import { useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import { asOpError } from "../../../core/opError";
import { FloatingPanel } from "../../../overlays/FloatingPanel";
import { OVERLAY_RANK, type Anchor } from "../../../overlays/overlayTypes";
import type { EditorToolsState, LinkForm } from "./editorToolsState";

export function LinkFormPanel({ tools }: { tools: EditorToolsState }) {
  const form = tools.linkForm.value;
  return form ? <OpenLinkForm key={`${form.from}-${form.to}`} tools={tools} form={form} /> : null;
}

function OpenLinkForm({ tools, form }: { tools: EditorToolsState; form: LinkForm }) {
  const field = useRef<HTMLInputElement>(null);
  const [address, setAddress] = useState("");
  const [message, setMessage] = useState("");
  const anchor = useMemo<Anchor>(() => {
    const at = tools.view?.coordsAtPos(form.from);
    return { point: { x: at?.left ?? 0, y: (at?.bottom ?? 0) + 4 } };
  }, [form]);
  useLayoutEffect(() => field.current?.focus(), []);

  const submit = (event: Event) => {
    event.preventDefault();
    try {
      tools.addLink(address);
    } catch (error) {
      setMessage(asOpError(error).message);
      field.current?.focus();
    }
  };
  return (
    <FloatingPanel
      anchor={anchor}
      rank={OVERLAY_RANK.dialog}
      close={() => tools.closeLinkForm()}
      dismiss={() => (tools.linkForm.value = null)}
      class="link-form-panel"
    >
      <form class="link-form" aria-label="Link" onSubmit={submit}>
        <label>
          <span>Link address</span>
          <input
            ref={field}
            type="text"
            placeholder="https://…"
            value={address}
            aria-invalid={message !== ""}
            aria-describedby={message ? "link-form-message" : undefined}
            onInput={(event) => {
              setAddress(event.currentTarget.value);
              setMessage("");
            }}
          />
        </label>
        {message && (
          <p id="link-form-message" class="alert-line" role="alert">
            {message}
          </p>
        )}
        <div class="link-form-buttons">
          <button type="button" onClick={() => tools.closeLinkForm()}>
            Cancel
          </button>
          <button type="submit">Add link</button>
        </div>
      </form>
    </FloatingPanel>
  );
}
