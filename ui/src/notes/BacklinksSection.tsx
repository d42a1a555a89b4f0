// The backlinks of a record: the texts that mention it, grouped by kind of source (a filter when
// there are several groups), the first five with "Show <n> more", and the records that point at it
// through a relation ("Linked from"). The core finds them and cuts their snippets.
import { Fragment, type ComponentChildren } from "preact";
import { useState } from "preact/hooks";
import { appState } from "../core/appState";
import { ask, read } from "../core/coreQuery";

interface BacklinkItem {
  from: string;
  date: string;
  snippet: { before: string; match: string; after: string; more: number };
}

interface Backlinks {
  mentionedIn: Array<{ type: string; items: BacklinkItem[] }>;
  linkedFrom: Array<{ from: string; rel: string }>;
  total: number;
}

interface RecordTypeInfo {
  type: string;
  label: string;
}

const GROUP_LABELS: Record<string, string> = { notes: "Notes", wiki: "Wiki", todos: "Todos", invoices: "Invoices", other: "Other" };
const FIRST_SHOWN = 5;

function Source({ id, date, children }: { id: string; date?: string; children?: ComponentChildren }) {
  return (
    <li class="backlink" data-ref={id}>
      <a href={ask<string>("routeOf", { id })}>{ask<string>("displayTitle", { id }) || "Untitled"}</a>
      {date && <span class="entry-meta"> {date}</span>}
      {children}
    </li>
  );
}

/** `token` is how a text mentions this record, for the empty state ("[[Title]]", "@ana"). */
export function BacklinksSection({ id, token }: { id: string; token: string | null }) {
  void appState.version.value;
  const [filter, setFilter] = useState("all");
  const [expanded, setExpanded] = useState(false);
  const backlinks = read<Backlinks>("backlinks", { id });
  const groups = backlinks.mentionedIn.filter((group) => filter === "all" || group.type === filter);
  const items = groups.flatMap((group) => group.items.map((item) => ({ group: group.type, item })));
  const shown = expanded ? items : items.slice(0, FIRST_SHOWN);
  const several = backlinks.mentionedIn.length > 1;
  const types = read<RecordTypeInfo[]>("recordTypes");
  const typeLabel = (source: string) => {
    const type = ask<{ type: string } | null>("record", { id: source })?.type ?? "";
    return types.find((info) => info.type === type)?.label ?? type;
  };

  return (
    <section class="backlinks" aria-label="Backlinks">
      <h3>
        Backlinks <span class="entry-meta">{backlinks.total}</span>
      </h3>
      {several && (
        <div role="radiogroup" aria-label="Filter backlinks" class="backlink-filter">
          {[{ type: "all", count: backlinks.mentionedIn.reduce((sum, group) => sum + group.items.length, 0) }, ...backlinks.mentionedIn.map((group) => ({ type: group.type, count: group.items.length }))].map(
            (choice) => (
              <button key={choice.type} type="button" role="radio" aria-checked={filter === choice.type} onClick={() => setFilter(choice.type)}>
                {choice.type === "all" ? "All" : GROUP_LABELS[choice.type] ?? choice.type} {choice.count}
              </button>
            ),
          )}
        </div>
      )}
      {backlinks.total === 0 && (
        <p class="hint">
          No backlinks yet.{token ? ` Mention it with ${token}.` : ""}
        </p>
      )}
      <ul class="backlink-list">
        {shown.map(({ group, item }, index) => (
          <Fragment key={`${group}-${item.from}`}>
            {several && filter === "all" && (index === 0 || shown[index - 1].group !== group) && (
              <li class="backlink-group" role="presentation">
                {GROUP_LABELS[group] ?? group}
              </li>
            )}
            <Source id={item.from} date={item.date}>
              <p class="backlink-snippet">
                {item.snippet.before}
                <mark>{item.snippet.match}</mark>
                {item.snippet.after}
                {item.snippet.more > 0 && ` +${item.snippet.more} more`}
              </p>
            </Source>
          </Fragment>
        ))}
      </ul>
      {items.length > FIRST_SHOWN && (
        <button type="button" class="link-button" onClick={() => setExpanded(!expanded)}>
          {expanded ? "Show fewer" : `Show ${items.length - FIRST_SHOWN} more`}
        </button>
      )}
      {filter === "all" && backlinks.linkedFrom.length > 0 && (
        <>
          <h4>Linked from</h4>
          <ul class="backlink-list">
            {backlinks.linkedFrom.map((link) => (
              <Source key={`${link.from}-${link.rel}`} id={link.from}>
                <span class="entry-meta">
                  {" "}
                  {typeLabel(link.from)} · {link.rel === "shares.person" ? "share" : link.rel}
                </span>
              </Source>
            ))}
          </ul>
        </>
      )}
    </section>
  );
}
