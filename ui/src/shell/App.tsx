import { isDesktopHost } from "./desktop";

export function App() {
  return (
    <main class="app-main">
      <h1>Wenlo Journal</h1>
      <p class="app-promise">A little space for your day.</p>
      <p class="app-where">{isDesktopHost() ? "Desktop app" : "Browser"}</p>
    </main>
  );
}
