// Saving a file as a download. A note's files and drawings go as `application/octet-stream` blobs,
// so that an HTML or SVG file is saved, never opened as one of our pages; only texts the core
// wrote itself (the journal's exports) name their own type.

/** The bytes of a Base64 text. */
export function base64Bytes(data: string): Uint8Array<ArrayBuffer> {
  const text = atob(data);
  const bytes = new Uint8Array(text.length);
  for (let index = 0; index < text.length; index++) bytes[index] = text.charCodeAt(index);
  return bytes;
}

/** Hands the bytes to the browser as a download under `name`. */
export function saveFile(bytes: BlobPart, name: string, type = "application/octet-stream"): void {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), 1000);
}
