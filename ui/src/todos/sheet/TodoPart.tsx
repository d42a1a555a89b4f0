// The todo part of the item sheet: when it is planned, its deadline and how it repeats, in the
// core's words.
import { readClock } from "../../core/applicationClock";
import { ask, read } from "../../core/coreQuery";

interface TodoView {
  day?: string;
  time?: string;
  duration?: number;
  deadline?: string;
  repeat?: string;
}

interface Choice {
  key: string;
  label: string;
}

export function TodoPart({ id }: { id: string }) {
  const view = read<TodoView>("todos.view", { id });
  const today = readClock().today;
  const when = ask<string>("todos.whenText", { day: view.day, time: view.time, duration: view.duration, today });
  const repeat = view.repeat ? read<{ repeats: Choice[] }>("todos.choices").repeats.find((choice) => choice.key === view.repeat)?.label : undefined;
  const deadline = view.deadline ? ask<string>("weekdayDate", { day: view.deadline, reference: today }) : undefined;
  return (
    <dl class="item-sheet-todo" aria-label="Todo">
      <dt>When</dt>
      <dd>{when}</dd>
      {deadline && (
        <>
          <dt>Deadline</dt>
          <dd>{deadline}</dd>
        </>
      )}
      {repeat && (
        <>
          <dt>Repeats</dt>
          <dd>{repeat}</dd>
        </>
      )}
    </dl>
  );
}
