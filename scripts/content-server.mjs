// Serves the built web content over loopback HTTP the way the desktop host serves it:
// the same files, content types and content policy. Used by `make serve` and the browser tests.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL("..", import.meta.url));
export const contentDir = join(root, "ui", "dist");
export const contentPolicy = (await readFile(join(root, "host", "content-policy.txt"), "utf8")).trim();

const contentTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".svg": "image/svg+xml",
  ".woff2": "font/woff2",
  ".txt": "text/plain; charset=utf-8",
  ".wasm": "application/wasm",
};

function resolveRequestPath(dir, url) {
  const pathname = decodeURIComponent(new URL(url, "http://localhost").pathname);
  const relative = normalize(pathname === "/" ? "/index.html" : pathname);
  const file = join(dir, relative);
  return file.startsWith(dir + sep) ? file : null;
}

/** Starts the server for `dir` (the built content); resolves to {url, close()}. Port 0 picks a free port. */
export function startContentServer({ port = 0, host = "127.0.0.1", dir = contentDir } = {}) {
  const server = createServer(async (request, response) => {
    const file = resolveRequestPath(dir, request.url ?? "/");
    let body;
    try {
      if (!file) throw new Error("outside");
      body = await readFile(file);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" });
      response.end("Not found");
      return;
    }
    const type = contentTypes[extname(file)] ?? "application/octet-stream";
    const headers = { "Content-Type": type, "Cache-Control": "no-store" };
    if (type.startsWith("text/html")) headers["Content-Security-Policy"] = contentPolicy;
    response.writeHead(200, headers);
    response.end(body);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const address = server.address();
      resolve({
        url: `http://${host}:${address.port}`,
        close: () => new Promise((done) => server.close(() => done())),
      });
    });
  });
}
