// The attachments toolset of a note: what attaching means, "Attach files" with the upload queue,
// and the list "Attached files" with each file's "Download" and "Remove".
import "./files.css";
import { useState } from "preact/hooks";
import { dispatch } from "../../core/actions";
import { appState } from "../../core/appState";
import { ask } from "../../core/coreQuery";
import { askConfirm } from "../../overlays/confirmHost";
import { type AttachmentInfo, downloadAttachment, noteAttachments } from "./attachmentInfo";
import { storedNote } from "./storedNote";
import { UploadControls } from "./UploadControls";

export function AttachmentsTools({ id }: { id: string }) {
  void appState.version.value;
  const [alert, setAlert] = useState("");
  const attachments = noteAttachments(id);

  const remove = async (attachment: AttachmentInfo) => {
    const answer = await askConfirm({
      title: "Remove attached file?",
      text: `Remove ${attachment.name} from this record?`,
      confirm: "Remove file",
      danger: true,
    });
    if (!answer.ok) return;
    let failure = "";
    const removed = await dispatch("kelda.asset.remove", { id, assetId: attachment.id }, { quiet: true, onError: (error) => void (failure = error.message) });
    if (!removed) {
      setAlert(failure || "Could not remove the attachment");
      return;
    }
    setAlert("");
    // Removing an attachment takes its lines out of the text.
    const stored = storedNote(id);
    const text = ask<string>("note.removeAttachment", { text: stored.text, id: attachment.id });
    if (text !== stored.text) await dispatch("body.set", { id, body: text, base: stored.tag }, { quiet: true, onError: (error) => setAlert(error.message) });
  };

  return (
    <section aria-label="Attachments" class="note-tools-section">
      <h3>Attachments</h3>
      <p class="hint">Files stay encrypted in this vault. Up to 8 MiB each, 32 MiB total. Downloading creates a decrypted copy you choose to save.</p>
      <UploadControls note={id} title={storedNote(id).title} label="Attach files" />
      {alert && (
        <p class="alert-line" role="alert">
          {alert}
        </p>
      )}
      {attachments.length > 0 && (
        <>
          <h4>Attached files</h4>
          <ul class="attached-files" aria-label="Attached files">
            {attachments.map((attachment) => (
              <li key={attachment.id}>
                <span class="attached-name">{attachment.name}</span>
                <span class="entry-meta">{attachment.listText}</span>
                <button type="button" onClick={() => downloadAttachment(attachment)}>
                  Download
                </button>
                <button type="button" onClick={() => void remove(attachment)}>
                  Remove
                </button>
              </li>
            ))}
          </ul>
        </>
      )}
    </section>
  );
}
