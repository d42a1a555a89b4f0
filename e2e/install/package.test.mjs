// `make package`: the .deb's control data (dependencies computed from the libraries the executable
// links), its contents (the installed files under /usr, nothing else), and installing it over an
// older version and removing it with dpkg in a scratch root, which leaves nothing behind and the
// user's data alone.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { APP_ID, expectedFiles, listTree, reportedVersion, required, run } from "./layout.mjs";

const deb = required("WENLO_PACKAGE");
const isRoot = process.getuid() === 0;
let scratch;
let extracted;

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), "wenlo-package-test."));
  extracted = join(scratch, "extracted");
  await run("dpkg-deb", ["-x", deb, extracted]);
});
after(() => rmSync(scratch, { recursive: true, force: true }));

const field = async (name) => (await run("dpkg-deb", ["-f", deb, name])).stdout.trim();

/** The Depends field as {package: constraint ("" when it has none)}. */
async function dependencies() {
  const entries = (await field("Depends")).split(",").map((item) => item.trim());
  return Object.fromEntries(entries.map((item) => {
    const [, name, constraint = ""] = /^(\S+)(?:\s+\((.*)\))?$/.exec(item);
    return [name, constraint];
  }));
}

/** The paths the loader resolves the executable's libraries to, by soname (ldd). */
async function libraryPaths(binary) {
  const { stdout } = await run("ldd", [binary]);
  return Object.fromEntries([...stdout.matchAll(/^\s+(\S+) => (\/\S+)/gm)].map((m) => [m[1], m[2]]));
}

/** The Debian package that ships a library file. */
async function packageOf(path) {
  // dpkg knows each library under one of the two spellings of merged /usr (/lib or /usr/lib).
  const { stdout: realPath } = await run("realpath", [path]);
  for (const candidate of new Set([path, realPath.trim()])) {
    try {
      return (await run("dpkg", ["-S", candidate])).stdout.split(":")[0];
    } catch {
      // try the other spelling
    }
  }
  assert.fail(`no package ships ${path}`);
}

describe("make package", () => {
  test("the control data name the package and the version the executable reports", async () => {
    assert.equal(await field("Package"), "wenlo-journal");
    assert.equal(await field("Version"), await reportedVersion(join(extracted, "usr/bin/wenlo-journal")));
    assert.equal(await field("Architecture"), (await run("dpkg", ["--print-architecture"])).stdout.trim());
  });

  test("it depends on the package of every library the executable links, versioned by dpkg-shlibdeps", async () => {
    const binary = join(extracted, "usr/bin/wenlo-journal");
    const { stdout } = await run("objdump", ["-p", binary]);
    const needed = [...stdout.matchAll(/^\s+NEEDED\s+(\S+)$/gm)].map((m) => m[1]);
    assert.ok(needed.length > 0, "the executable links shared libraries");
    assert.doesNotMatch(stdout, /RPATH|RUNPATH/, "no library path from the build tree");

    const depends = await dependencies();
    const paths = await libraryPaths(binary);
    for (const soname of needed) {
      assert.ok(paths[soname], `the loader finds ${soname}`);
      const owner = await packageOf(paths[soname]);
      assert.ok(owner in depends, `${soname} comes from ${owner}, which Depends lists (${Object.keys(depends)})`);
    }
    // The libraries the app is built on, each with the lowest version its symbols need.
    for (const name of ["libwebkit2gtk-4.1-0", "libgtk-3-0", "libglib2.0-0", "libbrotli1", "libc6"]) {
      assert.match(depends[name] ?? "missing", /^>= \S+$/, name);
    }
  });

  test("it holds exactly the installed files under /usr, owned by root, in folders everyone can read", async () => {
    const { stdout } = await run("dpkg-deb", ["-c", deb]);
    const entries = stdout.trim().split("\n").map((line) => {
      const [permissions, owner, , , , path] = line.split(/\s+/);
      const mode = [...permissions.slice(1)].reduce((bits, c) => bits * 2 + (c === "-" ? 0 : 1), 0);
      return { kind: permissions[0], owner, mode, path: path.replace(/^\.|\/$/g, "") };
    });
    assert.deepEqual(entries.filter((e) => e.kind !== "d").map(({ path, mode }) => ({ path, mode })), expectedFiles("/usr"));
    assert.deepEqual(entries.filter((e) => e.owner !== "root/root" || (e.kind === "d" && e.mode !== 0o755)), []);
  });

  test("apt would install it on this machine with nothing else to fetch", async () => {
    const { stdout } = await run("apt-get", ["--simulate", "install", deb]);
    assert.deepEqual(stdout.split("\n").filter((l) => l.startsWith("Inst ")).map((l) => l.split(" ")[1]), ["wenlo-journal"]);
  });

  test("dpkg installs it over an older version and removes it in a scratch root, leaving nothing but the user's vault", { skip: !isRoot && "dpkg needs root" }, async () => {
    // The same package under a lower version, standing for the release installed before.
    const older = join(scratch, "older");
    await run("dpkg-deb", ["-R", deb, older]);
    const control = join(older, "DEBIAN/control");
    writeFileSync(control, readFileSync(control, "utf8").replace(/^Version: .*$/m, "Version: 0~older"));
    await run("dpkg-deb", ["-b", older, `${older}.deb`]);

    const root = join(scratch, "root");
    const admin = join(root, "var/lib/dpkg");
    for (const folder of ["info", "updates", "triggers"]) mkdirSync(join(admin, folder), { recursive: true });
    writeFileSync(join(admin, "status"), "");
    writeFileSync(join(admin, "available"), "");
    const vault = join(root, "home/person/.local/share", APP_ID, "WebsiteData/IndexedDB/vault");
    mkdirSync(join(vault, ".."), { recursive: true });
    writeFileSync(vault, "sealed vault");
    const outsideDpkg = () => listTree(root).filter((e) => !e.path.startsWith("/var/lib/dpkg"));
    const userData = outsideDpkg();

    // The scratch database holds no libraries, so only the dependency check is forced.
    const dpkg = (...args) => run("dpkg", [`--root=${root}`, "--log=/dev/null", "--force-depends", ...args]);
    const state = async () =>
      (await run("dpkg-query", [`--root=${root}`, "-W", "-f=${Status} ${Version}", "wenlo-journal"])).stdout;
    await dpkg("--install", `${older}.deb`);
    assert.equal(await state(), "install ok installed 0~older");
    await dpkg("--install", deb);
    assert.equal(await state(), `install ok installed ${await field("Version")}`);
    const files = outsideDpkg().filter((e) => e.type === "file" && !e.path.startsWith("/home")).map((e) => e.path);
    assert.deepEqual(files, expectedFiles("/usr").map((e) => e.path));
    assert.equal(readFileSync(vault, "utf8"), "sealed vault");

    await dpkg("--remove", "wenlo-journal");
    assert.deepEqual(outsideDpkg(), userData, "removing leaves only the user's data");
    await dpkg("--purge", "wenlo-journal");
    assert.deepEqual(outsideDpkg(), userData, "purging leaves only the user's data");
    assert.equal(readFileSync(vault, "utf8"), "sealed vault");
  });
});
