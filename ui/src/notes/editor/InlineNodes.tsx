// Inline nodes as the core reads them (with their links resolved), drawn as elements: every text
// of the note goes in as text, and links get only the addresses the core checked.
import { followLink } from "../recordRoutes";
import { openCreateMenu, type BrokenLink, type LinkedRecord } from "./linkTargets";

export interface InlineNode {
  t: string;
  v?: string;
  c?: InlineNode[];
  href?: string;
  external?: boolean;
  target?: string;
  label?: string;
  handle?: string;
  tag?: string;
  raw?: string;
  ref?: LinkedRecord;
  broken?: BrokenLink;
}

/** Addresses a link may carry: the application's own locations and web and mail addresses. */
const SAFE_ADDRESS = /^(#\/|https?:|mailto:)/i;

/** The node's words without markup, for checks of what a cell holds. */
export function plainOf(nodes: InlineNode[]): string {
  return nodes.map((node) => node.v ?? node.raw ?? (node.c ? plainOf(node.c) : (node.ref?.text ?? node.broken?.text ?? ""))).join("");
}

function RecordLink({ node }: { node: InlineNode }) {
  if (node.ref) {
    const route = node.ref.href;
    return (
      <a class="note-link" href={route} data-ref={node.ref.id} onClick={(event) => followLink(event, route)}>
        {node.ref.text}
      </a>
    );
  }
  const broken = node.broken;
  if (broken) {
    const open = (event: MouseEvent) => {
      event.preventDefault();
      openCreateMenu(broken, { element: event.currentTarget as Element });
    };
    return (
      <a class="note-link broken-link" href={broken.href} data-broken={node.target ?? broken.text} onClick={open}>
        {broken.text}
      </a>
    );
  }
  return <>{node.raw ?? node.label ?? node.target ?? (node.handle !== undefined ? `@${node.handle}` : `#${node.tag ?? ""}`)}</>;
}

function Node({ node }: { node: InlineNode }) {
  const children = node.c ? <InlineNodes nodes={node.c} /> : null;
  switch (node.t) {
    case "text":
      return <>{node.v}</>;
    case "br":
      return <br />;
    case "code":
      return <code>{node.v}</code>;
    case "strong":
      return <strong>{children}</strong>;
    case "em":
      return <em>{children}</em>;
    case "del":
      return <del>{children}</del>;
    case "link": {
      const href = node.href ?? "";
      if (!SAFE_ADDRESS.test(href)) return children;
      if (node.external) {
        return (
          <a class="note-link" href={href} target="_blank" rel="noopener noreferrer" referrerpolicy="no-referrer">
            {children}
          </a>
        );
      }
      if (!href.startsWith("#/")) return <a class="note-link" href={href}>{children}</a>;
      return (
        <a class="note-link" href={href} onClick={(event) => followLink(event, href)}>
          {children}
        </a>
      );
    }
    case "wikilink":
    case "mention":
    case "tag":
    case "invoice":
      return <RecordLink node={node} />;
    default:
      return children;
  }
}

export function InlineNodes({ nodes }: { nodes: InlineNode[] }) {
  return (
    <>
      {nodes.map((node, index) => (
        <Node key={index} node={node} />
      ))}
    </>
  );
}
