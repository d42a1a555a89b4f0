// Builds the note views page: the reading view and the live-preview editor of one note, on the
// application's own modules and real core, under the application's content policy.
import { fileURLToPath } from "node:url";
import { defineConfig, mergeConfig, type UserConfig } from "vite";
import application from "../../vite.config";

export default mergeConfig(
  application as UserConfig,
  defineConfig({
    root: fileURLToPath(new URL(".", import.meta.url)),
    publicDir: false,
    build: { outDir: fileURLToPath(new URL("../../../build/ui-note-views", import.meta.url)), emptyOutDir: true },
  }),
);
