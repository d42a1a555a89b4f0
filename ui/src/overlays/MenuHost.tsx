// The menu host: the one open menu, with its optional search field, headings, separators, key
// hints and checks. The active item follows the arrow keys and the pointer; choosing closes the
// menu (focus back on its anchor) and runs the item, except a `keep` item, which stays open.
import { useEffect, useRef, useState } from "preact/hooks";
import { comboOf, keyLabels } from "../shell/keys";
import { FloatingPanel } from "./FloatingPanel";
import type { Shown } from "./floatingHost";
import { closeMenu, isChoosable, isHeading, listedItems, menus, type MenuRequest } from "./menuHost";
import { OVERLAY_RANK, type MenuItem } from "./overlayTypes";

export function MenuHost() {
  const menu = menus.shown.value;
  return menu ? <OpenMenu key={menu.serial} menu={menu} /> : null;
}

function MenuRow({ item, id, active, checked, onHover, onChoose }: {
  item: MenuItem;
  id: string;
  active: boolean;
  checked: boolean | undefined;
  onHover: () => void;
  onChoose: () => void;
}) {
  if (item.separator) return <div role="separator" class="menu-separator" />;
  if (isHeading(item)) {
    return (
      <div role="presentation" class="menu-heading">
        {item.label}
      </div>
    );
  }
  const choosable = isChoosable(item);
  return (
    <div
      id={id}
      role={checked === undefined ? "menuitem" : "menuitemcheckbox"}
      aria-checked={checked}
      aria-disabled={choosable ? undefined : "true"}
      title={item.disabled}
      class={`menu-item${active ? " menu-item-active" : ""}${item.danger ? " menu-item-danger" : ""}`}
      onMouseMove={() => choosable && !active && onHover()}
      // The search field keeps the focus.
      onMouseDown={(event) => event.preventDefault()}
      onClick={onChoose}
    >
      {item.color ? (
        <span class="menu-color" aria-hidden="true" style={{ background: `var(--label-${item.color}, ${item.color})` }} />
      ) : item.icon ? (
        <span class="menu-icon" aria-hidden="true">
          {item.icon}
        </span>
      ) : null}
      <span class="menu-label">{item.label}</span>
      {item.hint && <span class="menu-hint">{item.hint}</span>}
      {item.kbd && (
        <span class="menu-kbd" aria-hidden="true">
          {keyLabels(item.kbd).map((part) => (
            <kbd key={part}>{part}</kbd>
          ))}
        </span>
      )}
      {checked !== undefined && (
        <span class="menu-check" aria-hidden="true">
          {checked ? "✓" : ""}
        </span>
      )}
    </div>
  );
}

function OpenMenu({ menu }: { menu: Shown<MenuRequest> }) {
  const { items, options } = menu.request;
  const [search, setSearch] = useState("");
  const [picked, setPicked] = useState<MenuItem | null>(null);
  const [toggled, setToggled] = useState<ReadonlyMap<MenuItem, boolean>>(new Map());
  const searchField = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLDivElement>(null);

  const listed = listedItems(items, search);
  const choosable = listed.filter(isChoosable);
  const active = picked && choosable.includes(picked) ? picked : choosable[0] ?? null;
  const listId = `menu-${menu.serial}`;
  const rowId = (item: MenuItem) => `${listId}-${items.indexOf(item)}`;
  const checkedOf = (item: MenuItem) => toggled.get(item) ?? item.checked;

  useEffect(() => (searchField.current ?? list.current)?.focus(), []);
  useEffect(() => {
    if (active) document.getElementById(rowId(active))?.scrollIntoView({ block: "nearest" });
  }, [active]);

  const choose = (item: MenuItem, closeAfter: boolean) => {
    if (!isChoosable(item)) return;
    if (item.keep) {
      item.run?.();
      setToggled((map) => new Map(map).set(item, !checkedOf(item)));
      if (closeAfter) closeMenu();
      return;
    }
    closeMenu();
    item.run?.();
  };

  const step = (by: number) => {
    if (choosable.length === 0) return;
    const at = active ? choosable.indexOf(active) : -1;
    setPicked(choosable[(at + by + choosable.length) % choosable.length]);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.defaultPrevented || event.isComposing) return;
    const inSearch = event.target === searchField.current;
    // An item's key hint chooses it; plain letters go to the search field while it has focus.
    const combo = comboOf(event);
    const keyed = !inSearch || combo.includes("+") ? choosable.find((item) => item.kbd?.toLowerCase() === combo) : undefined;
    let handled = true;
    if (keyed) choose(keyed, true);
    else switch (event.key) {
      case "ArrowDown":
        step(1);
        break;
      case "ArrowUp":
        step(-1);
        break;
      case "Home":
      case "End":
        if (inSearch) handled = false;
        else setPicked(event.key === "Home" ? choosable[0] ?? null : choosable[choosable.length - 1] ?? null);
        break;
      case "Enter":
        if (active) choose(active, true);
        break;
      case " ":
        if (inSearch) handled = false;
        else if (active) choose(active, false);
        break;
      case "Tab":
      case "Escape":
        closeMenu();
        break;
      case "Backspace":
        if (inSearch && search === "" && options.back) options.back();
        else handled = false;
        break;
      default:
        handled = false;
    }
    if (handled) {
      event.preventDefault();
      event.stopPropagation();
    }
  };

  const activeId = active ? rowId(active) : undefined;
  const noMatch = choosable.length === 0 && (search !== "" || listed.length === 0);
  return (
    <FloatingPanel anchor={options.anchor} rank={OVERLAY_RANK.menu} close={closeMenu} dismiss={menus.dismiss} class="menu-panel" minWidth={options.minWidth} onKeyDown={onKeyDown}>
      {options.search !== undefined && (
        <input
          ref={searchField}
          type="search"
          class="menu-search"
          placeholder={options.search}
          aria-label={options.search}
          aria-controls={listId}
          aria-activedescendant={activeId}
          value={search}
          onInput={(event) => {
            setSearch(event.currentTarget.value);
            setPicked(null);
          }}
        />
      )}
      <div ref={list} id={listId} role="menu" tabIndex={-1} aria-label={options.label ?? "Actions"} aria-activedescendant={activeId} class="menu-list">
        {listed.map((item) => (
          <MenuRow
            key={items.indexOf(item)}
            item={item}
            id={rowId(item)}
            active={item === active}
            checked={checkedOf(item)}
            onHover={() => setPicked(item)}
            onChoose={() => choose(item, false)}
          />
        ))}
      </div>
      {noMatch && <p class="menu-empty">No match.</p>}
    </FloatingPanel>
  );
}
