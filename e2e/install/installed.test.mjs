// `make install` into a throw-away DESTDIR: the files a desktop needs with their modes, accepted by
// the platform's own validators, and the installed executable showing a window that the desktop
// matches to the entry (its class) and draws with our icon.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";
import { PRODUCT_NAME, systemWindows, waitUntil, withApp } from "../desktop/harness.mjs";
import {
  APP_ID,
  ICON_SIZES,
  desktopEntry,
  expectedFiles,
  listTree,
  newestRelease,
  pngSize,
  reportedVersion,
  required,
  run,
} from "./layout.mjs";

const root = required("WENLO_INSTALL_ROOT");
const prefix = required("WENLO_INSTALL_PREFIX");
const installed = (path) => join(root, prefix, path);
const desktopFile = installed(`share/applications/${APP_ID}.desktop`);
const metainfoFile = installed(`share/metainfo/${APP_ID}.metainfo.xml`);

// The mark's colours as the window manager receives them (ARGB): the tile, and the sun in its middle.
const TILE = 0xffc96a43;
const SUN = 0xfffbecd2;

/** The icons of a window's _NET_WM_ICON: [{width, height, pixels}] with ARGB pixels, row by row. */
async function windowIcons(windowId) {
  const { stdout } = await run("xprop", ["-id", windowId, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"]);
  const match = /_NET_WM_ICON = (.*)/.exec(stdout);
  if (!match) return [];
  const numbers = match[1].split(",").map(Number);
  const icons = [];
  for (let at = 0; at + 2 <= numbers.length; ) {
    const [width, height] = numbers.slice(at, at + 2);
    icons.push({ width, height, pixels: numbers.slice(at + 2, at + 2 + width * height) });
    at += 2 + width * height;
  }
  return icons;
}

function assertColour(actual, expected, where) {
  const channels = (argb) => [24, 16, 8, 0].map((shift) => (argb >>> shift) & 0xff);
  const off = channels(actual).map((value, i) => Math.abs(value - channels(expected)[i]));
  assert.ok(Math.max(...off) <= 3, `${where}: ${actual.toString(16)} is not ${expected.toString(16)}`);
}

describe("make install", () => {
  test("installs exactly the expected files with their modes, in folders everyone can read", () => {
    const tree = listTree(root);
    const files = tree.filter((e) => e.type !== "folder").map(({ path, type, mode }) => ({ path, type, mode }));
    assert.deepEqual(files, expectedFiles(prefix).map(({ path, mode }) => ({ path, type: "file", mode })));
    assert.deepEqual(tree.filter((e) => e.type === "folder" && e.mode !== 0o755), []);
  });

  test("every hicolor icon is a PNG of its folder's size", () => {
    for (const size of ICON_SIZES) {
      assert.deepEqual(pngSize(installed(`share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png`)),
        { width: size, height: size }, `${size}x${size}`);
    }
  });

  test("the desktop entry and the metainfo pass desktop-file-validate and appstreamcli validate", async () => {
    const entry = await run("desktop-file-validate", [desktopFile]);
    assert.equal(entry.stdout, "", "desktop-file-validate reports nothing, not even hints");
    await run("appstreamcli", ["validate", "--no-net", "--pedantic", metainfoFile]);
  });

  test("the entry and the metainfo name what is installed: executable, icon, class, entry, version", async () => {
    const entry = desktopEntry(readFileSync(desktopFile, "utf8"));
    assert.equal(entry.Name, PRODUCT_NAME);
    assert.ok(existsSync(installed(`bin/${entry.Exec}`)), `Exec=${entry.Exec} is installed`);
    assert.ok(existsSync(installed(`share/icons/hicolor/48x48/apps/${entry.Icon}.png`)), `Icon=${entry.Icon} is installed`);
    assert.equal(entry.StartupWMClass, APP_ID);

    const metainfo = readFileSync(metainfoFile, "utf8");
    assert.match(metainfo, new RegExp(`<id>${APP_ID}</id>`));
    assert.match(metainfo, new RegExp(`<launchable type="desktop-id">${APP_ID}.desktop</launchable>`));
    assert.match(metainfo, new RegExp(`<binary>${entry.Exec}</binary>`));
    assert.equal(newestRelease(metainfoFile), await reportedVersion(installed("bin/wenlo-journal")),
      "the newest release in the metainfo is the version the executable reports");
  });

  test("the installed executable's window carries the entry's class and our icon, and its data stays in the user's data folder", async () => {
    const before = listTree(root);
    const entry = desktopEntry(readFileSync(desktopFile, "utf8"));
    await withApp(async () => {
      const window = await waitUntil(async () => (await systemWindows()).find((w) => w.title === PRODUCT_NAME),
        { message: "the main window" });

      const { stdout } = await run("xprop", ["-id", window.id, "WM_CLASS"]);
      assert.equal(stdout.trim(), `WM_CLASS(STRING) = "${entry.StartupWMClass}", "${entry.StartupWMClass}"`);

      const icons = await waitUntil(() => windowIcons(window.id).then((list) => list.length > 0 && list),
        { message: "the window's icon" });
      for (const { width, height, pixels } of icons) {
        const at = (x, y) => pixels[Math.floor(y * height) * width + Math.floor(x * width)];
        assertColour(at(0.5, 0.2), TILE, `${width}x${height} icon, above the sun`);
        assertColour(at(0.5, 0.5), SUN, `${width}x${height} icon, the sun`);
      }

      await waitUntil(() => existsSync(join(required("XDG_DATA_HOME"), APP_ID)), { message: "the data folder" });
    });
    assert.deepEqual(listTree(root), before, "running the app writes nothing under the install");
  });
});
