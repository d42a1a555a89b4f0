// The desktop host injects a command bridge into every page it shows; its presence is the
// sign that the content runs inside the host rather than in a plain browser.

export interface HostBridge {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __WENLO_BRIDGE__?: HostBridge;
  }
}

export function hostBridge(): HostBridge | undefined {
  return window.__WENLO_BRIDGE__;
}

export function isDesktopHost(): boolean {
  return hostBridge() !== undefined;
}
