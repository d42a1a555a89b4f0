// The common layout of sheets: a header with the icon, the title (renamed in place when the sheet
// allows it), "More" and "Close"; a meta area; the scrolling body; a footer with the secondary and
// primary buttons. On the phone layout the header holds a handle, "Cancel", the title and the
// primary button instead, and there is no footer. Ctrl/⌘ Enter anywhere in it runs the primary
// action unless that is disabled or the sheet is busy.
import type { ComponentChildren } from "preact";
import { useRef, useState } from "preact/hooks";
import { phone } from "../core/appState";
import { comboOf, keyLabels } from "../shell/keys";
import { openMenu } from "./menuHost";
import type { MenuItem } from "./overlayTypes";

export interface SheetButton {
  label: string;
  run: () => void;
  disabled?: boolean;
}

export interface SheetFrameProps {
  icon?: string;
  title: string;
  /** Renames in place; the title is plain text without it. */
  rename?: (title: string) => void;
  /** The "More" menu; no button without items. */
  menu?: MenuItem[];
  close: () => void;
  meta?: ComponentChildren;
  primary?: SheetButton;
  secondary?: SheetButton;
  footer?: ComponentChildren;
  busy?: boolean;
  children: ComponentChildren;
}

function TitleField({ title, rename }: { title: string; rename: (title: string) => void }) {
  const [text, setText] = useState(title);
  const field = useRef<HTMLInputElement>(null);
  const commit = () => {
    if (text.trim() !== "" && text !== title) rename(text);
    else setText(title);
  };
  return (
    <input
      ref={field}
      class="sheet-title sheet-title-field"
      aria-label="Title"
      value={text}
      onInput={(event) => setText(event.currentTarget.value)}
      onBlur={commit}
      onKeyDown={(event) => {
        if (comboOf(event) !== "enter") return;
        event.preventDefault();
        commit();
      }}
    />
  );
}

export function SheetFrame(props: SheetFrameProps) {
  const onPhone = phone.value;
  const primaryBlocked = !props.primary || props.primary.disabled === true || props.busy === true;
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.defaultPrevented || comboOf(event) !== "mod+enter" || primaryBlocked) return;
    event.preventDefault();
    event.stopPropagation();
    props.primary?.run();
  };
  const title = props.rename ? <TitleField title={props.title} rename={props.rename} /> : <h2 class="sheet-title">{props.title}</h2>;
  const primaryButton = props.primary && (
    <button type="button" class="primary-button sheet-primary" disabled={primaryBlocked} onClick={props.primary.run}>
      {props.primary.label}
      {!onPhone && (
        <span class="sheet-kbd" aria-hidden="true">
          {keyLabels("mod+enter").map((part) => (
            <kbd key={part}>{part}</kbd>
          ))}
        </span>
      )}
    </button>
  );
  return (
    <div class="sheet-frame" onKeyDown={onKeyDown} aria-busy={props.busy ? "true" : undefined}>
      {onPhone ? (
        <header class="sheet-header sheet-header-phone">
          <span class="sheet-handle" aria-hidden="true" />
          <button type="button" class="sheet-cancel" onClick={props.close}>
            Cancel
          </button>
          {title}
          {primaryButton}
        </header>
      ) : (
        <header class="sheet-header">
          {props.icon && (
            <span class="sheet-icon" aria-hidden="true">
              {props.icon}
            </span>
          )}
          {title}
          {props.menu && props.menu.length > 0 && (
            <button
              type="button"
              class="sheet-more"
              aria-label="More"
              title="More"
              onClick={(event) => openMenu(props.menu ?? [], { anchor: { element: event.currentTarget } })}
            >
              ⋯
            </button>
          )}
          <button type="button" class="sheet-close" aria-label="Close" title="Close" onClick={props.close}>
            ×
          </button>
        </header>
      )}
      {props.meta && <div class="sheet-meta">{props.meta}</div>}
      <div class="sheet-body" data-scroll-key="sheet">
        {props.children}
      </div>
      {!onPhone && (props.primary || props.secondary || props.footer) && (
        <footer class="sheet-footer">
          {props.secondary && (
            <button type="button" disabled={props.secondary.disabled || props.busy} onClick={props.secondary.run}>
              {props.secondary.label}
            </button>
          )}
          <div class="sheet-footer-content">{props.footer}</div>
          {primaryButton}
        </footer>
      )}
    </div>
  );
}
