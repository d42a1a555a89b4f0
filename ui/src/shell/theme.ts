// The colour theme, set on the root element as `data-theme`.
import { signal } from "@preact/signals";

export type Theme = "light" | "dark";

export const theme = signal<Theme>("light");

export function themeOf(value: unknown): Theme {
  return value === "dark" ? "dark" : "light";
}

export function applyTheme(next: Theme): void {
  theme.value = next;
  document.documentElement.dataset.theme = next;
}
