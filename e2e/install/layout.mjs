// What an installed Wenlo Journal consists of, shared by the checks of `make install` (a
// throw-away DESTDIR) and of the Debian package. scripts/test-install.sh prepares both and sets:
//   WENLO_INSTALL_ROOT     the DESTDIR that `make install` filled
//   WENLO_INSTALL_PREFIX   the prefix it installed under (/usr/local)
//   WENLO_PACKAGE          the .deb that `make package` built
//   WENLO_APP_BINARY       the installed executable (inside WENLO_INSTALL_ROOT)
import { execFile } from "node:child_process";
import { lstatSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { promisify } from "node:util";

export const APP_ID = "app.wenlo.journal";
export const ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512];

const execFileAsync = promisify(execFile);

/** Runs a program and resolves to its output; rejects with its standard error when it fails. */
export async function run(program, args, options = {}) {
  try {
    return await execFileAsync(program, args, { maxBuffer: 64 * 1024 * 1024, ...options });
  } catch (error) {
    error.message = `${program} ${args.join(" ")} failed: ${error.stderr || error.stdout || error.message}`;
    throw error;
  }
}

export function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run these tests with scripts/test-install.sh`);
  return value;
}

/** Every file an install puts under `prefix`, with its permission bits, sorted by path. */
export function expectedFiles(prefix) {
  const icons = ICON_SIZES.map((size) => `share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png`);
  return [
    { path: "bin/wenlo-journal", mode: 0o755 },
    { path: `share/applications/${APP_ID}.desktop`, mode: 0o644 },
    { path: `share/metainfo/${APP_ID}.metainfo.xml`, mode: 0o644 },
    ...icons.map((path) => ({ path, mode: 0o644 })),
    { path: `share/icons/hicolor/scalable/apps/${APP_ID}.svg`, mode: 0o644 },
  ]
    .map(({ path, mode }) => ({ path: `${prefix}/${path}`, mode }))
    .sort((a, b) => a.path.localeCompare(b.path));
}

/** Every file and folder below `root`: {path (absolute inside root), type, mode}, sorted by path. */
export function listTree(root) {
  const entries = [];
  const walk = (relative) => {
    for (const name of readdirSync(join(root, relative))) {
      const path = `${relative}/${name}`;
      const stat = lstatSync(join(root, path));
      const type = stat.isDirectory() ? "folder" : stat.isFile() ? "file" : "other";
      entries.push({ path, type, mode: stat.mode & 0o7777 });
      if (type === "folder") walk(path);
    }
  };
  walk("");
  return entries.sort((a, b) => a.path.localeCompare(b.path));
}

/** The keys and values of the [Desktop Entry] group of a desktop file. */
export function desktopEntry(text) {
  const entry = {};
  let inGroup = false;
  for (const line of text.split("\n")) {
    if (line.startsWith("[")) inGroup = line === "[Desktop Entry]";
    else if (inGroup && line.includes("=")) {
      const at = line.indexOf("=");
      entry[line.slice(0, at)] = line.slice(at + 1);
    }
  }
  return entry;
}

/** The version of the newest release a metainfo file lists (AppStream lists the newest first). */
export function newestRelease(metainfoPath) {
  const match = /<release\s+version="([^"]+)"/.exec(readFileSync(metainfoPath, "utf8"));
  return match && match[1];
}

/** The version an executable reports with --version ("Wenlo Journal 0.2.0" → "0.2.0"). */
export async function reportedVersion(binary) {
  const { stdout } = await run(binary, ["--version"]);
  return stdout.trim().split(" ").at(-1);
}

/** Width and height from a PNG file's header, or null when the file is no PNG. */
export function pngSize(path) {
  const bytes = readFileSync(path);
  const signature = "89504e470d0a1a0a";
  if (bytes.subarray(0, 8).toString("hex") !== signature || bytes.toString("latin1", 12, 16) !== "IHDR") return null;
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}
