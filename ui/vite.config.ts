import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import type { Plugin } from "vite";
import { defineConfig } from "vitest/config";

// The host serves every HTML page with this policy; the entry page states the same in a meta element.
const contentPolicy = readFileSync(
  fileURLToPath(new URL("../host/content-policy.txt", import.meta.url)),
  "utf8",
).trim();

function contentPolicyMeta(): Plugin {
  return {
    name: "wenlo-content-policy",
    transformIndexHtml(html) {
      return html.replace("%CONTENT_POLICY%", contentPolicy);
    },
  };
}

export default defineConfig({
  plugins: [contentPolicyMeta()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
    // The content policy admits no fetches, so the preload polyfill must stay out.
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    // The core module carries its WebAssembly bytes, so its chunk is large by nature.
    chunkSizeWarningLimit: 2048,
  },
  // The vault worker is a module worker: it imports the vault's modules like the page does.
  worker: { format: "es" },
  server: { host: "127.0.0.1", port: 4194, strictPort: true },
  preview: { host: "127.0.0.1", port: 4194, strictPort: true },
  test: {
    include: ["tests/**/*.test.ts", "tests/**/*.test.tsx"],
    environment: "node",
  },
});
