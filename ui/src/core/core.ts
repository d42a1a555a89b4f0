// The application core (C++, built as WebAssembly) behind one synchronous entry point:
// `core.call(method, args)`, JSON in and out. The module's bytes travel inside a script module,
// because the content policy allows no fetch.
import createWenloCore, { type WenloCoreModule } from "./generated/wenlo-core.mjs";
import { wasmBase64 } from "./generated/wenlo-core-wasm.mjs";

/** A refusal of the core: an `OpError` of an operation, or a bad call. */
export interface CoreError {
  code: string;
  message: string;
  field?: string;
  hint?: string;
}

/** What a call answered when it was refused. */
export interface CoreRefusal {
  error: CoreError;
}

/**
 * The answer of `prepare`: the operation's result and the new snapshot. The snapshot is made
 * inside the module; `snapshotText` decodes it into a JavaScript string on first read (tens of
 * milliseconds for a large vault), `snapshotBytes()` copies its UTF-8 bytes (cheaper, and what
 * encryption takes). Both are null when the call changed nothing that needs saving. Read them
 * before the next call of the core.
 */
export interface Prepared<Result = unknown> {
  result: Result;
  readonly snapshotText: string | null;
  snapshotBytes(): Uint8Array | null;
}

export interface Core {
  /** Calls a method of the core; a refusal comes back as `{error}` (never thrown). */
  call<Answer = unknown>(method: string, args?: object): Answer | CoreRefusal;
  /**
   * `open {snapshot, kind}` from the snapshot's JSON text as the vault decrypted it (null: the
   * baseline), without parsing it in JavaScript first. The text must be valid JSON; the core
   * checks it like any snapshot.
   */
  openSnapshotText(snapshotText: string | null, kind: string): { rev: number; records: number } | CoreRefusal;
  /** `prepare {call}`, with the snapshot text handed over without a JSON round trip. */
  prepare<Result = unknown>(opCall: object): Prepared<Result> | CoreRefusal;
}

export function isRefusal(answer: unknown): answer is CoreRefusal {
  return (
    typeof answer === "object" &&
    answer !== null &&
    "error" in answer &&
    typeof (answer as { error: unknown }).error === "object"
  );
}

/** An Error carrying a refusal, for callers that prefer to throw. */
export class CoreCallError extends Error {
  readonly code: string;
  readonly field?: string;
  readonly hint?: string;
  constructor(error: CoreError) {
    super(error.message);
    this.name = "CoreCallError";
    this.code = error.code;
    this.field = error.field;
    this.hint = error.hint;
  }
}

/** The answer, or a thrown `CoreCallError` for a refusal. */
export function unwrap<Answer>(answer: Answer | CoreRefusal): Answer {
  if (isRefusal(answer)) throw new CoreCallError(answer.error);
  return answer;
}

function decodeBase64(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

class WasmCore implements Core {
  private readonly encoder = new TextEncoder();
  private readonly decoder = new TextDecoder();

  constructor(private readonly module: WenloCoreModule) {}

  call<Answer = unknown>(method: string, args: object = {}): Answer | CoreRefusal {
    return JSON.parse(this.callText(method, JSON.stringify(args))) as Answer | CoreRefusal;
  }

  openSnapshotText(snapshotText: string | null, kind: string): { rev: number; records: number } | CoreRefusal {
    const args = `{"kind":${JSON.stringify(kind)},"snapshot":${snapshotText ?? "null"}}`;
    return JSON.parse(this.callText("open", args)) as { rev: number; records: number } | CoreRefusal;
  }

  prepare<Result = unknown>(opCall: object): Prepared<Result> | CoreRefusal {
    const answer = JSON.parse(
      this.callText("prepare", JSON.stringify({ call: opCall, inlineText: false })),
    ) as { result: Result; committed: boolean } | CoreRefusal;
    if (isRefusal(answer)) return answer;
    const view = (): Uint8Array | null => {
      if (!answer.committed) return null;
      const pointer = this.module._wenlo_text();
      return this.module.HEAPU8.subarray(pointer, pointer + this.module._wenlo_text_size());
    };
    let text: string | null | undefined;
    const decoder = this.decoder;
    return {
      result: answer.result,
      get snapshotText() {
        if (text === undefined) {
          const bytes = view();
          text = bytes ? decoder.decode(bytes) : null;
        }
        return text;
      },
      snapshotBytes: () => view()?.slice() ?? null,
    };
  }

  private callText(method: string, argsText: string): string {
    const m = this.module;
    const methodPointer = this.copyIn(method);
    const argsPointer = this.copyIn(argsText);
    try {
      const resultPointer = m._wenlo_call(methodPointer, argsPointer);
      // Read the heap only after the call: it may have grown (and been replaced) meanwhile.
      return this.decoder.decode(m.HEAPU8.subarray(resultPointer, resultPointer + m._wenlo_result_size()));
    } finally {
      m._free(methodPointer);
      m._free(argsPointer);
    }
  }

  private copyIn(text: string): number {
    const bytes = this.encoder.encode(text);
    const pointer = this.module._malloc(bytes.length + 1);
    this.module.HEAPU8.set(bytes, pointer);
    this.module.HEAPU8[pointer + bytes.length] = 0;
    return pointer;
  }
}

let loading: Promise<Core> | undefined;

/** Loads the core once; later calls share the same instance (one live store per page). */
export function loadCore(): Promise<Core> {
  loading ??= createWenloCore({ wasmBinary: decodeBase64(wasmBase64) }).then(
    (module) => new WasmCore(module),
  );
  return loading;
}
