// The vault's IndexedDB database: one store `vault` holding the sealed vault (`current`), the key
// kept while password protection is off (`device-access`) and the untouched text of a legacy vault
// (`before-vossa-extraction`). Every operation is one transaction; writes are compare-and-swap.

const STORE = "vault";
const CURRENT = "current";
const DEVICE_ACCESS = "device-access";
const LEGACY_COPY = "before-vossa-extraction";

const CHANGED_BY_ANOTHER_WINDOW = "Another window changed this vault. Lock and unlock to reload it.";
const SAVE_FAILED = "Save failed. Check free space and export a backup.";

export interface DeviceAccess {
  key: CryptoKey;
  salt: string;
}

function vaultDatabaseName(kind: string): string {
  return `kelda-${kind}-v1`;
}

export function openVaultDatabase(kind: string): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    let request: IDBOpenDBRequest;
    try {
      request = indexedDB.open(vaultDatabaseName(kind), 1);
    } catch {
      reject(new Error("Cannot open local storage"));
      return;
    }
    request.onupgradeneeded = () => {
      request.result.createObjectStore(STORE);
    };
    request.onblocked = () => reject(new Error("Close other app windows and try again"));
    request.onerror = () => reject(new Error("Cannot open local storage"));
    request.onsuccess = () => {
      const db = request.result;
      // A newer schema elsewhere must not wait on this window.
      db.onversionchange = () => db.close();
      resolve(db);
    };
  });
}

function readKey<T>(db: IDBDatabase, key: string, failure: string): Promise<T | null> {
  return new Promise((resolve, reject) => {
    try {
      const request = db.transaction(STORE, "readonly").objectStore(STORE).get(key);
      request.onsuccess = () => resolve((request.result as T | undefined) ?? null);
      request.onerror = () => reject(new Error(failure));
    } catch {
      reject(new Error(failure));
    }
  });
}

export function readVault(db: IDBDatabase): Promise<string | null> {
  return readKey<string>(db, CURRENT, "Cannot read local storage");
}

export function readDeviceAccess(db: IDBDatabase): Promise<DeviceAccess | null> {
  return readKey<DeviceAccess>(db, DEVICE_ACCESS, "Cannot read device access");
}

/**
 * Runs `write` in one read-write transaction after checking that `current` is still `expected`.
 * A mismatch aborts with `changedMessage`; any other abort with `failedMessage`. The value to
 * write may still be in the making (`ready`, such as a snapshot being sealed): the transaction
 * reads and compares meanwhile, and is kept open with small reads until the value is there, so
 * that reading, comparing and writing stay one transaction. A value that fails aborts it with
 * that value's own error.
 */
function swap<T>(
  db: IDBDatabase,
  expected: string | null,
  changedMessage: string,
  failedMessage: string,
  ready: T | Promise<T>,
  write: (store: IDBObjectStore, value: T) => void,
): Promise<void> {
  return new Promise((resolve, reject) => {
    let failure: Error | null = null;
    let value: { ok: true; value: T } | { ok: false; error: unknown } | null = null;
    Promise.resolve(ready).then(
      (made) => (value = { ok: true, value: made }),
      (error: unknown) => (value = { ok: false, error }),
    );
    let transaction: IDBTransaction;
    try {
      transaction = db.transaction(STORE, "readwrite");
    } catch {
      reject(new Error(failedMessage));
      return;
    }
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => reject(failure ?? new Error(failedMessage));
    const store = transaction.objectStore(STORE);
    const abort = () => {
      try {
        transaction.abort();
      } catch {
        // Already finished or aborted: onabort reports it.
      }
    };
    const writeWhenReady = () => {
      if (value === null) {
        store.getKey(CURRENT).onsuccess = writeWhenReady;
        return;
      }
      if (!value.ok) {
        failure = value.error instanceof Error ? value.error : new Error(failedMessage);
        abort();
        return;
      }
      try {
        write(store, value.value);
      } catch {
        // A put that throws (quota, a value that cannot be stored) must not leave half a write.
        abort();
      }
    };
    const read = store.get(CURRENT);
    read.onsuccess = () => {
      const stored = (read.result as string | undefined) ?? null;
      if (stored !== expected) {
        failure = new Error(changedMessage);
        abort();
        return;
      }
      writeWhenReady();
    };
  });
}

/**
 * Compare-and-swap write of the vault. `next` may be a promise of the text (it is awaited inside
 * the transaction). `deviceAccess` undefined leaves device access untouched, null deletes it, a
 * value stores it.
 */
export function writeVault(
  db: IDBDatabase,
  expected: string | null,
  next: string | Promise<string>,
  legacyCopy: string | null = null,
  deviceAccess?: DeviceAccess | null,
): Promise<void> {
  return swap(db, expected, CHANGED_BY_ANOTHER_WINDOW, SAVE_FAILED, next, (store, text) => {
    if (legacyCopy !== null) {
      const existing = store.getKey(LEGACY_COPY);
      existing.onsuccess = () => {
        if (existing.result === undefined) store.put(legacyCopy, LEGACY_COPY);
      };
    }
    store.put(text, CURRENT);
    if (deviceAccess === null) store.delete(DEVICE_ACCESS);
    else if (deviceAccess !== undefined) store.put(deviceAccess, DEVICE_ACCESS);
  });
}

export function writeDeviceAccess(db: IDBDatabase, expected: string | null, deviceAccess: DeviceAccess | null): Promise<void> {
  const message = "The vault changed. Reopen it and try again.";
  return swap(db, expected, message, message, deviceAccess, (store, access) => {
    if (access === null) store.delete(DEVICE_ACCESS);
    else store.put(access, DEVICE_ACCESS);
  });
}
