// Hands the application's Back and Forward to the desktop host's title bar, which may be mounted
// before or after the application starts.

export interface TitlebarNavigation {
  canBack: boolean;
  canForward: boolean;
  back: () => void;
  forward: () => void;
}

interface TitlebarController {
  setNavigation(navigation: TitlebarNavigation): void;
}

declare global {
  interface Window {
    __KELDA_TITLEBAR__?: TitlebarController;
  }
}

const NOTHING: TitlebarNavigation = { canBack: false, canForward: false, back: () => {}, forward: () => {} };

/**
 * Keeps the title bar's navigation in step with `current()`; call the returned `update` after
 * every change and `stop` when the workspace goes away.
 */
export function connectTitlebar(current: () => TitlebarNavigation): { update: () => void; stop: () => void } {
  const update = () => window.__KELDA_TITLEBAR__?.setNavigation(current());
  window.addEventListener("kelda-titlebar-ready", update);
  update();
  return {
    update,
    stop: () => {
      window.removeEventListener("kelda-titlebar-ready", update);
      window.__KELDA_TITLEBAR__?.setNavigation(NOTHING);
    },
  };
}
