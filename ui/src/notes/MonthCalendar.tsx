// The month calendar beside the timeline: six weeks from Monday, a dot on days with entries.
// Choosing a day selects it, choosing it again clears it; arrow keys move by a day or a week.
import { useEffect, useRef } from "preact/hooks";
import { appState } from "../core/appState";
import { ask } from "../core/coreQuery";
import { addDays, addMonths, calendar } from "./journalCore";

const WEEKDAYS = ["Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"];

export interface MonthCalendarProps {
  month: string;
  selected: string;
  setMonth: (month: string) => void;
  choose: (day: string) => void;
  showAll: () => void;
}

export function MonthCalendar({ month, selected, setMonth, choose, showAll }: MonthCalendarProps) {
  void appState.version.value;
  const today = appState.today.value;
  const days = calendar(month);
  const grid = useRef<HTMLDivElement>(null);
  const focusDay = useRef<string | null>(null);
  const label = ask<string | null>("monthLabel", { month, reference: today }) ?? month;

  useEffect(() => {
    if (focusDay.current === null) return;
    grid.current?.querySelector<HTMLButtonElement>(`[data-day="${focusDay.current}"]`)?.focus();
    focusDay.current = null;
  });

  const move = (from: string, by: number) => {
    const target = addDays(from, by);
    focusDay.current = target;
    if (target.slice(0, 7) !== month) setMonth(target.slice(0, 7));
    else grid.current?.querySelector<HTMLButtonElement>(`[data-day="${target}"]`)?.focus();
  };

  const keyMoves: Record<string, number> = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -7, ArrowDown: 7 };
  const focusable = days.some((day) => day.date === selected) ? selected : days.some((day) => day.date === today) ? today : `${month}-01`;

  return (
    <section class="month-calendar" aria-label="Calendar">
      <header>
        <button type="button" aria-label="Previous month" title="Previous month" onClick={() => setMonth(addMonths(`${month}-01`, -1).slice(0, 7))}>
          ‹
        </button>
        <strong>{label}</strong>
        <button type="button" aria-label="Next month" title="Next month" onClick={() => setMonth(addMonths(`${month}-01`, 1).slice(0, 7))}>
          ›
        </button>
      </header>
      <div class="calendar-grid" role="grid" ref={grid}>
        <div role="row" class="calendar-row">
          {WEEKDAYS.map((name) => (
            <span role="columnheader" key={name}>
              {name}
            </span>
          ))}
        </div>
        {[0, 1, 2, 3, 4, 5].map((week) => (
          <div role="row" class="calendar-row" key={week}>
            {days.slice(week * 7, week * 7 + 7).map((day) => (
              <span role="gridcell" key={day.date}>
                <button
                  type="button"
                  data-day={day.date}
                  class={`calendar-day${day.inMonth ? "" : " outside"}${day.date === today ? " today" : ""}`}
                  aria-label={`${day.date}, ${day.entries} ${day.entries === 1 ? "entry" : "entries"}`}
                  aria-pressed={day.date === selected}
                  tabIndex={day.date === focusable ? 0 : -1}
                  onClick={() => choose(day.date === selected ? "" : day.date)}
                  onKeyDown={(event) => {
                    const by = keyMoves[event.key];
                    if (by === undefined) return;
                    event.preventDefault();
                    move(day.date, by);
                  }}
                >
                  {Number(day.date.slice(8))}
                  {day.entries > 0 && <span class="dot" aria-hidden="true" />}
                </button>
              </span>
            ))}
          </div>
        ))}
      </div>
      <p class="hint">Dots mark days with entries.</p>
      <div class="calendar-actions">
        <button
          type="button"
          onClick={() => {
            setMonth(today.slice(0, 7));
            choose(today);
          }}
        >
          Today
        </button>
        <button type="button" onClick={showAll}>
          All entries
        </button>
      </div>
    </section>
  );
}
