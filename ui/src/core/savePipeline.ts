// Storing the live store in the background. Changes are accepted in the core at once; at most one
// save is in flight, and everything accepted meanwhile is stored together by the next one, in
// order. Every caller hears when a save that includes its change is durable. A failed save returns
// the live store to what was last stored, and fails every change accepted since.

export interface SaveSteps {
  /** The live store's JSON bytes, remembered in the core as the store being saved. */
  hold(): Uint8Array<ArrayBuffer>;
  /** Seals and stores the bytes; may fail. */
  save(bytes: Uint8Array<ArrayBuffer>): Promise<void>;
  /** The held store was saved: it becomes the one a failure returns to. */
  stored(): void;
  /** Saving failed: the live store returns to what was last stored. */
  restore(): void;
}

/** Resolves in a new task of the event loop (after pending input and rendering had their turn). */
function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

interface Waiting {
  promise: Promise<void>;
  resolve: () => void;
  reject: (error: unknown) => void;
}

function waiting(): Waiting {
  let resolve = () => {};
  let reject: (error: unknown) => void = () => {};
  const promise = new Promise<void>((done, fail) => {
    resolve = done;
    reject = fail;
  });
  return { promise, resolve, reject };
}

export class SavePipeline {
  /** The save in flight, settled only after what follows it has been arranged. */
  private running: Promise<void> | null = null;
  /** The callers whose changes came after the save in flight was held. */
  private next: Waiting | null = null;

  constructor(private readonly steps: SaveSteps) {}

  /** Resolves once everything accepted so far is stored; rejects with the failure of its save. */
  request(): Promise<void> {
    if (this.running === null) return this.start();
    this.next ??= waiting();
    return this.next.promise;
  }

  /** Resolves when no save is in flight or waiting. */
  async idle(): Promise<void> {
    while (this.running !== null) await this.running;
  }

  private start(): Promise<void> {
    const save = this.saveOnce();
    this.running = save.then(
      () => this.startNext(),
      (error: unknown) => this.failNext(error),
    );
    return save;
  }

  private async saveOnce(): Promise<void> {
    // The change that asked for this save ran in the task before; taking the store's bytes in a
    // task of its own keeps each of the page's tasks short, and lets changes made meanwhile join.
    await nextTask();
    const bytes = this.steps.hold();
    try {
      await this.steps.save(bytes);
    } catch (error) {
      this.steps.restore();
      throw error;
    }
    this.steps.stored();
  }

  private startNext(): void {
    this.running = null;
    const next = this.next;
    this.next = null;
    if (next) this.start().then(next.resolve, next.reject);
  }

  /** The changes waiting for the next save were undone with the failed one's. */
  private failNext(error: unknown): void {
    this.running = null;
    const next = this.next;
    this.next = null;
    next?.reject(error);
  }
}
