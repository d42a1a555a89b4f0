// The journal's downloads: readable text and CSV of the entries the page currently lists. The
// core writes the files; this module asks first and hands the text to the browser.
import { appState } from "../core/appState";
import { asOpError } from "../core/opError";
import { askConfirm } from "../overlays/confirmHost";
import type { ConfirmRequest } from "../overlays/overlayTypes";
import { saveFile } from "./files/saveFile";
import { journal } from "./journalCore";

async function confirmThen(request: ConfirmRequest, run: () => void): Promise<void> {
  if ((await askConfirm(request)).ok) run();
}

/** Asks before downloading the readable text; the core's refusal (too many entries) is returned as its message. */
export function readableExport(ids: string[]): string | null {
  let text: string;
  try {
    text = journal.exportText(ids);
  } catch (error) {
    return asOpError(error).message;
  }
  void confirmThen(
    {
      title: "Export readable journal?",
      text: `Download ${ids.length} currently filtered entries as unencrypted text, including their exact questions, answers and notes?`,
      confirm: "Export journal text",
    },
    () => saveFile(text, `wenlo-journal-${appState.today.value}.txt`, "text/plain;charset=utf-8"),
  );
  return null;
}

/** Asks before downloading the entries as CSV. */
export function csvExport(ids: string[]): void {
  void confirmThen(
    {
      title: "Export unencrypted CSV?",
      text: "This exports an unencrypted CSV file. Keep the downloaded copy somewhere safe. Continue?",
      confirm: "Export CSV",
    },
    () => saveFile(journal.exportCsv(ids), `wenlo-journal-${appState.today.value}.csv`, "text/csv;charset=utf-8"),
  );
}
