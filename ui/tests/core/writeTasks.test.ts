// Waiting for running write tasks before save-all goes on: settled, failed or still running.
import { describe, expect, it } from "vitest";
import { runWriteTask, settleWriteTasks } from "../../src/core/writeTasks";

const later = <T>(value: T) => new Promise<T>((resolve) => setTimeout(() => resolve(value), 1));

/** A chain of tasks, each starting the next one just before it ends. */
function chain(length: number): Promise<number> {
  return runWriteTask(async () => {
    const value = await later(length);
    if (length > 1) void chain(length - 1);
    return value;
  });
}

describe("settling the running write tasks", () => {
  it("is settled when nothing runs, or once the running tasks have done what they were asked", async () => {
    expect(await settleWriteTasks()).toBe("settled");
    const task = runWriteTask(() => later("stored"), (result) => result === "stored");
    expect(await settleWriteTasks()).toBe("settled");
    expect(await task).toBe("stored");
  });

  it.each([
    { name: "a refused result", task: () => runWriteTask(() => later(null), (result) => result !== null), answer: null },
    {
      name: "a task that throws",
      task: () => runWriteTask(() => later(0).then(() => Promise.reject(new Error("disk full")))).catch((error: Error) => error.message),
      answer: "disk full",
    },
  ])("fails on $name, while the task's caller still gets its own answer", async ({ task, answer }) => {
    const running: Promise<unknown> = task();
    expect(await settleWriteTasks()).toBe("failed");
    expect(await running).toBe(answer);
  });

  it("says still running when new tasks keep starting for more than ten rounds", async () => {
    const first = chain(14);
    expect(await settleWriteTasks()).toBe("running");
    await first;
    expect(await settleWriteTasks()).toBe("settled");
  });
});
