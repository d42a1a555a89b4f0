// The shape of the persisted store as the interface sees it. The core owns its rules; the
// interface only reads the members it needs (preferences and meta) and passes the rest along.

export interface StoreSnapshot {
  version: number;
  meta: Record<string, unknown>;
  prefs: Record<string, unknown>;
  [member: string]: unknown;
}

/** The core's rules for whole snapshots, as the vault needs them for sealing. */
export interface SnapshotRules {
  /** Throws an Error with the rule's message when the snapshot is invalid. */
  validateSnapshot(data: unknown): void;
  baselineSnapshot(): StoreSnapshot;
}
