// The window's undo history: transaction ids that can be stepped back and forward through.
import { signal } from "@preact/signals";

const MAX_ENTRIES = 100;

export class UndoHistory {
  private undoList: string[] = [];
  private redoList: string[] = [];
  /** Raised after every change of the lists, so that Undo buttons refresh. */
  readonly stackVersion = signal(0);

  private changed(): void {
    this.stackVersion.value += 1;
  }

  push(tx: string): void {
    this.undoList = [...this.undoList, tx].slice(-MAX_ENTRIES);
    this.redoList = [];
    this.changed();
  }

  top(): string | undefined {
    return this.undoList[this.undoList.length - 1];
  }

  isTop(tx: string): boolean {
    return this.top() === tx;
  }

  popUndo(): string | undefined {
    const tx = this.undoList.pop();
    if (tx !== undefined) {
      this.redoList.push(tx);
      this.changed();
    }
    return tx;
  }

  popRedo(): string | undefined {
    const tx = this.redoList.pop();
    if (tx !== undefined) {
      this.undoList.push(tx);
      this.changed();
    }
    return tx;
  }

  /** Moves `tx` and every newer entry to the redo list; returns them newest first. */
  takeTo(tx: string): string[] {
    const index = this.undoList.lastIndexOf(tx);
    if (index < 0) return [];
    const taken = this.undoList.slice(index).reverse();
    this.undoList = this.undoList.slice(0, index);
    this.redoList.push(...taken);
    this.changed();
    return taken;
  }

  clear(): void {
    this.undoList = [];
    this.redoList = [];
    this.changed();
  }
}
