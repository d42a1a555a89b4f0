// The files waiting to be attached to a note. Chosen files queue up and are stored one after
// another; a failure stops the queue with its message until "Retry upload" or "Discard pending
// files". While files wait they count as unsaved work ("Attachments for <title>").
import { type Signal, signal } from "@preact/signals";
import { dispatch } from "../../core/actions";
import { ask } from "../../core/coreQuery";
import { readClock } from "../../core/applicationClock";
import { asOpError } from "../../core/opError";
import { showToast } from "../../core/toasts";
import { registerUnsaved, type UnsavedHandle } from "../unsavedWork";
import { saveFile } from "./saveFile";

export interface UploadQueue {
  note: string;
  pending: Signal<readonly File[]>;
  error: Signal<string>;
  running: Promise<boolean> | null;
  unsaved: UnsavedHandle | null;
}

const queues = new Map<string, UploadQueue>();

export function uploadQueue(note: string): UploadQueue {
  let queue = queues.get(note);
  if (!queue) {
    queue = { note, pending: signal([]), error: signal(""), running: null, unsaved: null };
    queues.set(note, queue);
  }
  return queue;
}

function fileBase64(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result);
      resolve(url.slice(url.indexOf(",") + 1));
    };
    reader.onerror = () => reject(reader.error ?? new Error("Could not read the file"));
    reader.readAsDataURL(file);
  });
}

/** Stores one file; throws the refusal. */
async function store(note: string, file: File): Promise<void> {
  const { name, mime } = ask<{ name: string; mime: string }>("notebook.prepareUpload", { note, name: file.name, type: file.type, size: file.size });
  const data = await fileBase64(file);
  const asset = { id: crypto.randomUUID(), note, name, mime, data, size: file.size, added: readClock().iso };
  let failure = "Could not save the attachment";
  const done = await dispatch("kelda.asset.put", { id: note, asset }, { quiet: true, onError: (error) => void (failure = error.message) });
  if (!done) throw new Error(failure);
}

function settle(queue: UploadQueue): void {
  if (queue.pending.value.length > 0) return;
  queue.unsaved?.detach();
  queue.unsaved = null;
}

/** Uploads the waiting files in turn; resolves true when none is left. */
export function runQueue(queue: UploadQueue): Promise<boolean> {
  if (queue.running) return queue.running;
  queue.error.value = "";
  const run = (async () => {
    while (queue.pending.value.length > 0) {
      try {
        await store(queue.note, queue.pending.value[0]);
      } catch (error) {
        queue.error.value = asOpError(error).message;
        return false;
      }
      queue.pending.value = queue.pending.value.slice(1);
      queue.unsaved?.changed();
      showToast("Attachment saved encrypted");
    }
    settle(queue);
    return true;
  })();
  queue.running = run;
  void run.finally(() => (queue.running = null));
  return run;
}

/** Queues the files and starts uploading. `title` names the unsaved work while they wait. */
export function addFiles(queue: UploadQueue, files: readonly File[], title: string): void {
  if (files.length === 0) return;
  queue.pending.value = [...queue.pending.value, ...files];
  queue.unsaved ??= registerUnsaved(
    `Attachments for ${title}`,
    () => queue.pending.value.length > 0,
    () => runQueue(queue),
    () => discardPending(queue),
    () => queue.pending.value.forEach((file) => saveFile(file, file.name)),
  );
  if (!queue.running && queue.error.value === "") void runQueue(queue);
}

/** Forgets the waiting files. */
export function discardPending(queue: UploadQueue): void {
  queue.pending.value = [];
  queue.error.value = "";
  settle(queue);
}
