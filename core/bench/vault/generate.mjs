// Writes the benchmarks' vaults, each once and deterministically:
//   - at the system's limits: 20,000 records of mixed types, 5,000 bodies and a notebook near its
//     caps (about 60 MB of JSON), into <out.json>;
//   - typical: about 1,500 records, 400 bodies and a small notebook (3-5 MB), beside it in
//     <out>-typical.json.
// Notes folders nest in chains of five below the Vault; one folder holds `bigFolder` notes, and
// the first `mentions` notes mention @person-7.
//   node core/bench/vault/generate.mjs <out.json>
// (tests import `snapshotOf(SIZES.typical)` to build a vault in memory instead).
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";
import { pathToFileURL } from "node:url";

// How many of each part a vault has.
export const SIZES = {
  limit: { folders: 190, notes: 5000, detailed: 2000, todos: 8000, events: 3000, people: 2000, orgs: 1000, projects: 500, places: 291, attachments: 480, history: 400, templates: 100, views: 100, bigFolder: 3000, mentions: 1000 },
  typical: { folders: 24, notes: 400, detailed: 160, todos: 560, events: 300, people: 120, orgs: 40, projects: 20, places: 10, attachments: 28, history: 40, templates: 10, views: 10, bigFolder: 150, mentions: 60 },
};

const at = "2026-10-19T08:00:00";
const common = (id, type, slug, title) => ({
  id, type, slug, title, aliases: [], archived: null,
  created: at, updated: at, createdBy: "ravik@mac", updatedBy: "ravik@mac",
});
const pad = (n) => String(n).padStart(5, "0");

// Hand-order keys "c" and three base-62 digits, in the todos' order.
const rankDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const rankKey = (n) => "c" + [3844, 62, 1].map((unit) => rankDigits[Math.floor(n / unit) % 62]).join("");

// Reminders on the first todos (2,500 at the limit): fired, snoozed, set by an agent, or waiting.
const reminderEntries = (size) => Math.min(size.todos, Math.round(size.todos * 5 / 16));
const reminderEntry = (i) => [
  { key: "r1", offset: -60, fired: "2026-10-20T08:00:00" },
  { key: "r1", at: "2026-10-21T09:00:00", fired: "2026-10-21T09:00:00", snoozed: "2026-10-22T09:00:00" },
  { key: "r1", offset: -30, accept: false, by: { who: "agent/claude" } },
  { key: "r1", at: "2026-10-25T18:00:00" },
][i % 4];
const words = "garden river lamp morning coffee letter bridge window autumn violin harbor".split(" ");
const sentence = (i, n) => Array.from({ length: n }, (_, k) => words[(i * 7 + k * 3) % words.length]).join(" ");
const times = (n, make) => Array.from({ length: n }, (_, i) => make(i));

export function snapshotOf(size) {
  const recs = [];
  const bodies = [];
  // The baseline's folders, owner and settings come first, as a real vault has them.
  for (const [suffix, title, tree, parent, role] of [
    ["notes-inbox", "Vault", "notes", null, "inbox"],
    ["wiki-business", "Business", "wiki", null, null],
    ["wiki-places", "Places", "wiki", null, "wiki-places"],
    ["wiki-people", "People", "wiki", null, "people"],
    ["wiki-people-organizations", "Organizations", "wiki", "folder:wiki-people", "orgs"],
    ["wiki-projects", "Projects", "wiki", null, "wiki-projects"],
    ["wiki-topics", "Topics", "wiki", null, "topics"],
  ]) {
    const folder = { ...common(`folder:${suffix}`, "folder", suffix, title), tree, parent, dir: suffix, locked: true };
    if (role) folder.role = role;
    recs.push(folder);
  }
  recs.push({ ...common("person:me", "person", "me", "Me"), folder: "folder:wiki-people", handle: "me", tags: [], isYou: true });
  recs.push({ ...common("settings:main", "settings", "main", null), paymentTerms: 7, categories: ["Other"], reminders: { lockScreenSafe: true } });

  for (let i = 0; i < size.folders; i += 1) {
    const parent = i % 5 === 0 ? "folder:notes-inbox" : `folder:n${pad(i - 1)}`;
    recs.push({ ...common(`folder:n${pad(i)}`, "folder", `n${pad(i)}`, `Folder ${i}`), tree: "notes", parent, dir: `folder-${i}`, locked: false });
  }
  for (let i = 0; i < size.notes; i += 1) {
    const id = `note:${pad(i)}`;
    const note = { ...common(id, "item", `note-${i}`, `Note ${i} ${sentence(i, 3)}`), body: { folder: `folder:n${pad(i < size.bigFolder ? 0 : i % size.folders)}` } };
    if (i < size.detailed) {
      const details = { date: "2026-10-19", mood: "Calm", tags: "tea", reflectionFeelings: "", reflectionAppreciation: "", reflectionNext: "" };
      note.body.properties = [{ id: "kelda-product-details", name: "Record details", type: "text", value: JSON.stringify(details) }];
    }
    recs.push(note);
    const mention = i < size.mentions ? " with @person-7" : "";
    bodies.push([id, `# Note ${i}\n\n` + times(12, (k) => sentence(i + k, 24)).join("\n\n") + mention]);
  }
  for (let i = 0; i < size.todos; i += 1) {
    const task = { status: i % 5 === 0 ? "done" : "todo", done: i % 5 === 0 ? at : null, day: "2026-10-20" };
    if (i % 2 === 0) task.rank = rankKey(i);
    if (i % 10 === 1) task.repeat = "weekly";
    const todo = { ...common(`todo:${pad(i)}`, "item", `t${pad(i)}`, `Todo ${i} ${sentence(i, 4)}`), task,
      links: { people: [`person:${pad(i % size.people)}`] } };
    if (i < reminderEntries(size)) todo.reminders = [reminderEntry(i)];
    recs.push(todo);
  }
  for (let i = 0; i < size.events; i += 1) {
    recs.push({ ...common(`event:${pad(i)}`, "item", `e${pad(i)}`, `Event ${i}`),
      time: { start: "2026-10-20T09:00", end: "2026-10-20T10:00", allDay: false, source: i % 2 ? "vossa" : "google", calendar: "Personal" } });
  }
  for (let i = 0; i < size.people; i += 1) {
    recs.push({ ...common(`person:${pad(i)}`, "person", `person-${i}`, `Person ${i} ${words[i % 11]}`),
      folder: "folder:wiki-people", handle: `person-${i}`, tags: ["friend"], emails: [{ value: `p${i}@example.com`, pref: true }] });
  }
  for (let i = 0; i < size.orgs; i += 1) {
    recs.push({ ...common(`org:${pad(i)}`, "org", `org-${i}`, `Org ${i}`), folder: "folder:wiki-people-organizations", handle: `org-${i}`, taxId: "" });
  }
  for (let i = 0; i < size.projects; i += 1) {
    recs.push({ ...common(`project:${pad(i)}`, "project", `project-${i}`, `Project ${i}`), folder: "folder:wiki-projects", tag: `project-${i}`, status: "Active", color: "blue" });
  }
  for (let i = 0; i < size.places; i += 1) {
    recs.push({ ...common(`place:${pad(i)}`, "place", `place-${i}`, `Place ${i}`), folder: "folder:wiki-places", tag: `place-${i}`,
      kind: "Home", address: `Street ${i}`, color: "green", sharedMeters: false, units: [], readings: [], utilitiesToTenant: false, monthlyBills: [] });
  }

  const attachments = times(size.attachments, (i) => ({
    id: `a${pad(i)}`, note: `note:${pad(i % size.notes)}`, name: `scan-${i}.bin`, mime: "application/octet-stream",
    added: at, size: 65536, data: Buffer.alloc(65536, i % 256).toString("base64"),
  }));
  const history = times(size.history, (i) => ({
    id: `h${pad(i)}`, note: `note:${pad(i % size.notes)}`, title: `Note ${i}`, body: sentence(i, 1600).slice(0, 10000), at,
  }));
  const templates = times(size.templates, (i) => ({ id: `t${pad(i)}`, name: `Template ${i}`, body: sentence(i, 40) }));
  const views = times(size.views, (i) => ({ id: `v${pad(i)}`, name: `View ${i}`, query: "is:open", folder: "", pinned: false, sort: "updated" }));

  return {
    version: 2, recs, bodies, activity: [],
    meta: { schemaVersion: 4, seedVersion: 0, rev: 1, origin: "baseline", writes: 1 },
    prefs: {}, notebook: { attachments, history, templates, views },
  };
}

function write(path, name) {
  if (existsSync(path)) return;
  const snapshot = snapshotOf(SIZES[name]);
  mkdirSync(dirname(path), { recursive: true });
  const text = JSON.stringify(snapshot);
  writeFileSync(path, text);
  console.log(`${name} vault: ${snapshot.recs.length} records, ${snapshot.bodies.length} bodies, ${(text.length / 1e6).toFixed(1)} MB of JSON in ${path}`);
}

// Run as a program it writes the files; tests import `snapshotOf` to build a vault in memory.
if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const out = process.argv[2] ?? "build/bench/vault.json";
  write(out, "limit");
  write(out.replace(/(\.json)?$/, "-typical.json"), "typical");
}
