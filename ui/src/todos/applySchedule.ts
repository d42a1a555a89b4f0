// Applying a new schedule (day, time, duration, reminder, repeat) to a todo: the core says which
// operations it takes, in order and which of them are quiet; they run one after another and the
// first refusal stops the rest.
import { dispatch } from "../core/actions";
import { appState } from "../core/appState";
import { ask } from "../core/coreQuery";
import { OpError } from "../core/opError";

export interface Schedule {
  day?: string;
  time?: string;
  duration?: number;
  reminder?: { at: string } | { offset: number };
  repeat?: string;
}

interface ScheduleCall {
  op: string;
  args: Record<string, unknown>;
  quiet: boolean;
}

/** Null when every call went through, else the refusal that stopped them. */
export async function applySchedule(id: string, schedule: Schedule): Promise<OpError | null> {
  const calls = ask<ScheduleCall[]>("todo.scheduleCalls", { id, schedule, now: appState.now.peek() });
  for (const call of calls) {
    let refusal: OpError | null = null;
    const result = await dispatch(call.op, call.args, { quiet: call.quiet, onError: (error) => (refusal = error) });
    if (!result) return refusal ?? new OpError("invalid", "Could not change the todo");
  }
  return null;
}
