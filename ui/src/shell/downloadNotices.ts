// Inside the desktop host, the page hears how each download it started ended (the window event
// "kelda-download") and says so in a toast: where the file was saved, or why it was not.
import { showToast } from "../core/toasts";
import { isDesktopHost } from "./desktop";

export interface DownloadNotice {
  text: string;
  tone?: "error";
}

/** The toast for the event's detail {status: "saved" | "failed", name, message?}; null for anything else. */
export function downloadNotice(detail: unknown): DownloadNotice | null {
  if (typeof detail !== "object" || detail === null) return null;
  const { status, name, message } = detail as Record<string, unknown>;
  if (typeof name !== "string" || name === "") return null;
  if (status === "saved") return { text: `Saved to Downloads as ${name}` };
  if (status !== "failed") return null;
  const reason = typeof message === "string" && message !== "" ? message : "unknown error";
  return { text: `Could not save ${name}: ${reason}`, tone: "error" };
}

/** Starts listening, once at start-up; in a plain browser there are no such events to hear. */
export function listenForDownloadNotices(): void {
  if (!isDesktopHost()) return;
  window.addEventListener("kelda-download", (event) => {
    const notice = downloadNotice((event as CustomEvent<unknown>).detail);
    if (notice) showToast(notice.text, notice.tone ? { tone: notice.tone } : {});
  });
}
