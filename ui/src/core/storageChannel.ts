// The storage a backend works on, as the window coordination, backups and editors see it: the
// encrypted vault, held in memory while the window is unlocked. Only one is current at a time.

const UNAVAILABLE = "This action is unavailable in this local app";

export interface ActivityEntry {
  verb: string;
  subject: string;
  text: string;
  tx: string;
  at: string;
  actor: string;
}

export interface StoredContent {
  recs: unknown[];
  bodies: unknown[];
  meta: Record<string, unknown>;
}

export interface StorageChannel {
  readonly name: "kelda-encrypted";
  readonly kind: "memory";
  readonly sealed: true;
  load(): StoredContent;
  getMeta(): Record<string, unknown>;
  setMeta(fields: Record<string, unknown>, beforeSave?: () => void): Promise<void>;
  activityFor(id: string, count: number): ActivityEntry[];
  allActivity(): ActivityEntry[];
  getValue(key: string): undefined;
  putValue(key: string, value: unknown): never;
  clear(): never;
  /** The encrypted storage cannot be swapped for another. */
  useStorage(storage: unknown): never;
  media: {
    list(): [];
    get(id: string): undefined;
    put(id: string, data: unknown): never;
    drop(id: string): never;
  };
}

export interface ChannelSource {
  /** A copy of the live snapshot's members. */
  read(): { recs: unknown[]; bodies: unknown[]; meta: Record<string, unknown>; activity: ActivityEntry[] };
  setMeta(fields: Record<string, unknown>, beforeSave?: () => void): Promise<void>;
  /** The last `count` entries of a subject, newest first. */
  activityFor(id: string, count: number): ActivityEntry[];
}

function unavailable(): never {
  throw new Error(UNAVAILABLE);
}

export function createStorageChannel(source: ChannelSource): StorageChannel {
  return {
    name: "kelda-encrypted",
    kind: "memory",
    sealed: true,
    load() {
      const { recs, bodies, meta } = source.read();
      return { recs, bodies, meta };
    },
    getMeta: () => source.read().meta,
    setMeta: (fields, beforeSave) => source.setMeta(fields, beforeSave),
    activityFor: (id, count) => source.activityFor(id, count),
    allActivity: () => source.read().activity,
    getValue: () => undefined,
    putValue: unavailable,
    clear: unavailable,
    useStorage() {
      throw new Error("Encrypted storage is fixed");
    },
    media: { list: () => [], get: () => undefined, put: unavailable, drop: unavailable },
  };
}

let current: StorageChannel | null = null;

export function registerStorageChannel(channel: StorageChannel | null): void {
  current = channel;
}

export function currentStorageChannel(): StorageChannel | null {
  return current;
}
