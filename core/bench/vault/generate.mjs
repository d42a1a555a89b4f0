// Writes a vault at the system's limits for the benchmarks: 20,000 records of mixed types, 5,000
// bodies and a notebook near its caps (about 60 MB of JSON). Deterministic; written once.
//   node core/bench/vault/generate.mjs <out.json>
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";

const out = process.argv[2] ?? "build/bench/vault.json";
if (existsSync(out)) process.exit(0);

const at = "2026-10-19T08:00:00";
const common = (id, type, slug, title) => ({
  id, type, slug, title, aliases: [], archived: null,
  created: at, updated: at, createdBy: "ravik@mac", updatedBy: "ravik@mac",
});
const pad = (n) => String(n).padStart(5, "0");
const words = "garden river lamp morning coffee letter bridge window autumn violin harbor".split(" ");
const sentence = (i, n) => Array.from({ length: n }, (_, k) => words[(i * 7 + k * 3) % words.length]).join(" ");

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

for (let i = 0; i < 190; i += 1) {
  recs.push({ ...common(`folder:n${pad(i)}`, "folder", `n${pad(i)}`, `Folder ${i}`), tree: "notes", parent: "folder:notes-inbox", dir: `folder-${i}`, locked: false });
}
for (let i = 0; i < 5000; i += 1) {
  const id = `note:${pad(i)}`;
  const note = { ...common(id, "item", `note-${i}`, `Note ${i} ${sentence(i, 3)}`), body: { folder: `folder:n${pad(i % 190)}` } };
  if (i < 2000) {
    const details = { date: "2026-10-19", mood: "Calm", tags: "tea", reflectionFeelings: "", reflectionAppreciation: "", reflectionNext: "" };
    note.body.properties = [{ id: "kelda-product-details", name: "Record details", type: "text", value: JSON.stringify(details) }];
  }
  recs.push(note);
  bodies.push([id, `# Note ${i}\n\n` + Array.from({ length: 12 }, (_, k) => sentence(i + k, 24)).join("\n\n")]);
}
for (let i = 0; i < 8000; i += 1) {
  recs.push({ ...common(`todo:${pad(i)}`, "item", `t${pad(i)}`, `Todo ${i} ${sentence(i, 4)}`),
    task: { status: i % 5 === 0 ? "done" : "todo", done: i % 5 === 0 ? at : null, day: "2026-10-20" },
    links: { people: [`person:${pad(i % 2000)}`] } });
}
for (let i = 0; i < 3000; i += 1) {
  recs.push({ ...common(`event:${pad(i)}`, "item", `e${pad(i)}`, `Event ${i}`),
    time: { start: "2026-10-20T09:00", end: "2026-10-20T10:00", allDay: false, source: i % 2 ? "vossa" : "google", calendar: "Personal" } });
}
for (let i = 0; i < 2000; i += 1) {
  recs.push({ ...common(`person:${pad(i)}`, "person", `person-${i}`, `Person ${i} ${words[i % 11]}`),
    folder: "folder:wiki-people", handle: `person-${i}`, tags: ["friend"], emails: [{ value: `p${i}@example.com`, pref: true }] });
}
for (let i = 0; i < 1000; i += 1) {
  recs.push({ ...common(`org:${pad(i)}`, "org", `org-${i}`, `Org ${i}`), folder: "folder:wiki-people-organizations", handle: `org-${i}`, taxId: "" });
}
for (let i = 0; i < 500; i += 1) {
  recs.push({ ...common(`project:${pad(i)}`, "project", `project-${i}`, `Project ${i}`), folder: "folder:wiki-projects", tag: `project-${i}`, status: "Active", color: "blue" });
}
for (let i = 0; i < 291; i += 1) {
  recs.push({ ...common(`place:${pad(i)}`, "place", `place-${i}`, `Place ${i}`), folder: "folder:wiki-places", tag: `place-${i}`,
    kind: "Home", address: `Street ${i}`, color: "green", sharedMeters: false, units: [], readings: [], utilitiesToTenant: false, monthlyBills: [] });
}

const attachments = Array.from({ length: 480 }, (_, i) => ({
  id: `a${pad(i)}`, note: `note:${pad(i)}`, name: `scan-${i}.bin`, mime: "application/octet-stream",
  added: at, size: 65536, data: Buffer.alloc(65536, i % 256).toString("base64"),
}));
const history = Array.from({ length: 400 }, (_, i) => ({
  id: `h${pad(i)}`, note: `note:${pad(i % 5000)}`, title: `Note ${i}`, body: sentence(i, 1600).slice(0, 10000), at,
}));
const templates = Array.from({ length: 100 }, (_, i) => ({ id: `t${pad(i)}`, name: `Template ${i}`, body: sentence(i, 40) }));
const views = Array.from({ length: 100 }, (_, i) => ({ id: `v${pad(i)}`, name: `View ${i}`, query: "is:open", folder: "", pinned: false, sort: "updated" }));

const snapshot = {
  version: 2, recs, bodies, activity: [],
  meta: { schemaVersion: 4, seedVersion: 0, rev: 1, origin: "baseline", writes: 1 },
  prefs: {}, notebook: { attachments, history, templates, views },
};
mkdirSync(dirname(out), { recursive: true });
const text = JSON.stringify(snapshot);
writeFileSync(out, text);
console.log(`vault: ${recs.length} records, ${bodies.length} bodies, ${(text.length / 1e6).toFixed(1)} MB of JSON in ${out}`);
