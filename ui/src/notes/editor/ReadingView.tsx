// A note's text as it reads: the core's blocks drawn as elements. A press on the text (not on a
// link, checkbox or button) or Enter opens editing at the end; a task's checkbox flips its line.
import "./reading.css";
import { read } from "../../core/coreQuery";
import { InlineNodes, plainOf, type InlineNode } from "./InlineNodes";

interface ListItem {
  checked: boolean | null;
  c: InlineNode[];
  children: Block[];
  line: number;
}

export interface Block {
  t: string;
  level?: number;
  id?: string;
  c?: InlineNode[];
  lang?: string;
  v?: string;
  blocks?: Block[];
  kind?: string;
  title?: InlineNode[];
  ordered?: boolean;
  start?: number;
  items?: ListItem[];
  align?: Array<string | null>;
  head?: InlineNode[][];
  rows?: InlineNode[][][];
}

const CALLOUT_LABELS: Record<string, string> = {
  NOTE: "Note",
  WARNING: "Warning",
  TIP: "Tip",
  IMPORTANT: "Important",
  CAUTION: "Caution",
  CONTRADICTION: "Contradiction",
};
const WARNING_KINDS = new Set(["WARNING", "CAUTION", "CONTRADICTION"]);
const NUMBER_CELL_LENGTH = 32;

type ToggleTask = (line: number) => void;

function cellClass(nodes: InlineNode[], align: string | null | undefined): string {
  const plain = plainOf(nodes);
  const number = plain.length <= NUMBER_CELL_LENGTH && /\d/.test(plain);
  return [number ? "number-cell" : "", align ? `align-${align}` : ""].filter(Boolean).join(" ");
}

function Table({ block }: { block: Block }) {
  const align = block.align ?? [];
  return (
    <table>
      <thead>
        <tr>
          {(block.head ?? []).map((cell, index) => (
            <th key={index} class={cellClass(cell, align[index])}>
              <InlineNodes nodes={cell} />
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {(block.rows ?? []).map((row, rowIndex) => (
          <tr key={rowIndex}>
            {row.map((cell, index) => (
              <td key={index} class={cellClass(cell, align[index])}>
                <InlineNodes nodes={cell} />
              </td>
            ))}
          </tr>
        ))}
      </tbody>
    </table>
  );
}

function List({ block, onToggle }: { block: Block; onToggle: ToggleTask }) {
  const items = (block.items ?? []).map((item) => (
    <li key={item.line} class={item.checked === null ? undefined : item.checked ? "task done" : "task"}>
      {item.checked !== null && (
        <input type="checkbox" aria-label="Toggle" checked={item.checked} onChange={() => onToggle(item.line)} />
      )}
      <InlineNodes nodes={item.c} />
      {item.children.length > 0 && <Blocks blocks={item.children} onToggle={onToggle} />}
    </li>
  ));
  return block.ordered ? <ol start={block.start}>{items}</ol> : <ul>{items}</ul>;
}

function BlockView({ block, onToggle }: { block: Block; onToggle: ToggleTask }) {
  switch (block.t) {
    case "heading": {
      const Heading = `h${Math.min(block.level ?? 1, 4)}` as "h1" | "h2" | "h3" | "h4";
      return (
        <Heading id={block.id}>
          <InlineNodes nodes={block.c ?? []} />
        </Heading>
      );
    }
    case "p":
      return (
        <p>
          <InlineNodes nodes={block.c ?? []} />
        </p>
      );
    case "hr":
      return <hr />;
    case "code":
      return (
        <pre>
          <code>{block.v}</code>
        </pre>
      );
    case "quote":
      return (
        <blockquote>
          <Blocks blocks={block.blocks ?? []} onToggle={onToggle} />
        </blockquote>
      );
    case "callout": {
      const kind = block.kind ?? "";
      return (
        <aside class={WARNING_KINDS.has(kind) ? "callout callout-warning" : "callout"}>
          <p class="callout-title">
            <strong>{CALLOUT_LABELS[kind] ?? kind}</strong> <InlineNodes nodes={block.title ?? []} />
          </p>
          <Blocks blocks={block.blocks ?? []} onToggle={onToggle} />
        </aside>
      );
    }
    case "list":
      return <List block={block} onToggle={onToggle} />;
    case "table":
      return <Table block={block} />;
    case "attachment":
      return (
        <div class="attachment-card" role="group" aria-label="Attachment" data-attachment={block.id}>
          Attachment
        </div>
      );
    default:
      return null;
  }
}

function Blocks({ blocks, onToggle }: { blocks: Block[]; onToggle: ToggleTask }) {
  return (
    <>
      {blocks.map((block, index) => (
        <BlockView key={index} block={block} onToggle={onToggle} />
      ))}
    </>
  );
}

export interface ReadingViewProps {
  text: string;
  label: string;
  placeholder: string;
  /** Opens editing at the end. */
  onEdit: () => void;
  onToggleTask: ToggleTask;
}

export function ReadingView({ text, label, placeholder, onEdit, onToggleTask }: ReadingViewProps) {
  const blocks = text.trim() === "" ? [] : read<Block[]>("note.blocks", { text, resolve: true });
  const click = (event: MouseEvent) => {
    if (event.target instanceof Element && event.target.closest("a, button, input")) return;
    onEdit();
  };
  const key = (event: KeyboardEvent) => {
    if (event.key !== "Enter" || event.target !== event.currentTarget) return;
    event.preventDefault();
    onEdit();
  };
  return (
    <div class="reading-view" tabIndex={0} role="article" aria-label={`${label}. Edit`} onClick={click} onKeyDown={key}>
      {blocks.length === 0 ? <p class="reading-placeholder">{placeholder}</p> : <Blocks blocks={blocks} onToggle={onToggleTask} />}
    </div>
  );
}
