// The journal's layout in the real desktop window, at the default size and at the smallest one:
// the document itself never scrolls, the page scrolls below the title bar and the app's own bar,
// nothing is wider than the window, and the month calendar shows all seven columns evenly.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { sleep, waitUntil, withApp } from "./harness.mjs";

const TITLEBAR_HEIGHT = 36;

// The measurements a person would check by eye, read from the page.
const MEASURE = `
  const box = (element) => element.getBoundingClientRect();
  const main = document.querySelector(".workspace-main");
  const bar = document.querySelector(".workspace-bar");
  const calendar = document.querySelector(".month-calendar");
  const rows = [...calendar.querySelectorAll(".calendar-row")].slice(1).map((row) =>
    [...row.querySelectorAll(".calendar-day")].map((day) => ({ top: Math.round(box(day).top), height: Math.round(box(day).height) })));
  const days = [...calendar.querySelectorAll(".calendar-day")];
  const widest = [...document.body.querySelectorAll("*")]
    .filter((element) => !element.closest(".kelda-window-resize") && box(element).width > 0)
    .reduce((right, element) => Math.max(right, box(element).right), 0);
  const barTop = box(bar).top;
  main.scrollTop = main.scrollHeight;
  return {
    document: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
    window: [innerWidth, innerHeight],
    titlebar: Math.round(box(document.querySelector(".kelda-titlebar")).height),
    appMain: Math.round(box(document.querySelector(".app-main")).height),
    mainScrolls: main.scrollTop > 0,
    barStays: box(bar).top === barTop,
    widest: Math.round(widest),
    lastColumnInside: Math.max(...days.map((day) => box(day).right)) <= box(calendar).right + 0.5,
    rows,
  };`;

describe("the journal home's layout in the desktop window", () => {
  test("fits the window at 1100×760 and at 340×520", () =>
    withApp(async (app) => {
      await waitUntil(() => app.execute("return !!document.querySelector('.month-calendar');"), { timeout: 30_000, message: "the journal home" });
      for (const [width, height] of [
        [1100, 760],
        [340, 520],
      ]) {
        await app.session.command("POST", "/window/rect", { width, height });
        await waitUntil(async () => (await app.execute("return [innerWidth, innerHeight];")).join() === `${width},${height}`, {
          message: `the window at ${width}×${height}`,
        });
        await sleep(300); // one more frame of layout after the resize
        const m = await app.execute(MEASURE);
        const size = `${width}×${height}`;
        assert.deepEqual(m.document, m.window, `${size}: the document itself does not scroll`);
        assert.equal(m.titlebar, TITLEBAR_HEIGHT, size);
        assert.equal(m.appMain, height - TITLEBAR_HEIGHT, `${size}: the main area takes the rest of the window`);
        assert.ok(m.mainScrolls, `${size}: the page scrolls inside the main area`);
        assert.ok(m.barStays, `${size}: the app's bar stays while the page scrolls`);
        assert.ok(m.widest <= width, `${size}: nothing reaches past the right edge (${m.widest})`);
        assert.ok(m.lastColumnInside, `${size}: the calendar's last column is inside it`);
        assert.equal(m.rows.length, 6);
        for (const row of m.rows) {
          assert.equal(row.length, 7);
          assert.equal(new Set(row.map((day) => day.top)).size, 1, `${size}: days of a week on one line: ${JSON.stringify(row)}`);
          assert.equal(new Set(row.map((day) => day.height)).size, 1, `${size}: days of a week of one height: ${JSON.stringify(row)}`);
        }
      }
    }));
});
