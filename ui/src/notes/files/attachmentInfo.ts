// What the note tools read of a note's attachments from the core.
import { read } from "../../core/coreQuery";
import { saveFile, base64Bytes } from "./saveFile";

/** An attachment without its data, as `notebook.attachments` lists it. */
export interface AttachmentInfo {
  id: string;
  name: string;
  mime: string;
  size: number;
  added: string;
  drawing: boolean;
  /** "IMAGE", "PDF", "AUDIO", "VIDEO", the extension or "FILE". */
  kind: string;
  /** "<n> KiB". */
  sizeText: string;
  /** "<n> KB · <mime>". */
  listText: string;
  /** Whether a preview image shows (PNG, JPEG, WebP, GIF, BMP). */
  preview: boolean;
}

export function noteAttachments(note: string): AttachmentInfo[] {
  return read<AttachmentInfo[]>("notebook.attachments", { note });
}

/** The attachment's data, Base64. */
export function attachmentData(id: string): string {
  return read<{ data: string }>("notebook.attachment", { id }).data;
}

/** Saves a decrypted copy of the attachment under its name. */
export function downloadAttachment(attachment: AttachmentInfo): void {
  saveFile(base64Bytes(attachmentData(attachment.id)), attachment.name);
}
