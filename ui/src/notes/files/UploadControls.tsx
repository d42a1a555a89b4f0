// "Add files" (several at once) and the upload queue's line: "<n> files waiting · " with "Retry
// upload" and "Discard pending files" after a failure, and the failure's message.
import { useRef } from "preact/hooks";
import { addFiles, discardPending, runQueue, uploadQueue } from "./uploadQueue";

export function UploadControls({ note, title, label = "Add files" }: { note: string; title: string; label?: string }) {
  const input = useRef<HTMLInputElement>(null);
  const queue = uploadQueue(note);
  const waiting = queue.pending.value.length;
  const error = queue.error.value;
  return (
    <>
      <button type="button" onClick={() => input.current?.click()}>
        {label}
      </button>
      <input
        ref={input}
        type="file"
        multiple
        hidden
        aria-label={label}
        onChange={(event) => {
          addFiles(queue, [...(event.currentTarget.files ?? [])], title);
          event.currentTarget.value = "";
        }}
      />
      {waiting > 0 && error && (
        <span class="upload-queue" role="alert">
          {waiting} files waiting ·{" "}
          <button type="button" class="link-button" onClick={() => void runQueue(queue)}>
            Retry upload
          </button>{" "}
          <button type="button" class="link-button" onClick={() => discardPending(queue)}>
            Discard pending files
          </button>{" "}
          <span class="upload-error">{error}</span>
        </span>
      )}
    </>
  );
}
