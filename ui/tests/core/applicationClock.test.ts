import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { readClock } from "../../src/core/applicationClock";

describe("readClock", () => {
  // The device's own zone must not matter.
  const deviceZone = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = "Pacific/Auckland";
  });
  afterAll(() => {
    process.env.TZ = deviceZone;
  });

  it.each([
    ["winter, one hour ahead of UTC", Date.UTC(2024, 0, 15, 23, 30, 5, 250), "2024-01-16T00:30:05"],
    ["summer, two hours ahead", Date.UTC(2024, 6, 1, 10, 0, 0), "2024-07-01T12:00:00"],
    ["just before the spring change", Date.UTC(2024, 2, 31, 0, 59, 59), "2024-03-31T01:59:59"],
    ["just after it", Date.UTC(2024, 2, 31, 1, 0, 0), "2024-03-31T03:00:00"],
    ["midnight", Date.UTC(2024, 9, 31, 23, 0, 0), "2024-11-01T00:00:00"],
  ])("reads Ljubljana's wall clock in %s", (_name, instant, iso) => {
    const reading = readClock(instant);
    expect(reading.iso).toBe(iso);
    expect(reading.today).toBe(iso.slice(0, 10));
    expect(reading.now).toBe(Date.parse(`${iso}Z`) + (instant % 1000));
  });
});
