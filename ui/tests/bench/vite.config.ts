// Builds the write-path benchmark page: the application's own vault, core and backend modules,
// driven directly, under the application's content policy.
import { fileURLToPath } from "node:url";
import { defineConfig, mergeConfig, type UserConfig } from "vite";
import application from "../../vite.config";

export default mergeConfig(
  application as UserConfig,
  defineConfig({
    root: fileURLToPath(new URL(".", import.meta.url)),
    publicDir: false,
    build: { outDir: fileURLToPath(new URL("../../../build/ui-bench", import.meta.url)), emptyOutDir: true },
  }),
);
