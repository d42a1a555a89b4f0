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
  /** Whether the call changed the store (so that it needs storing). */
  committed: boolean;
  readonly snapshotText: string | null;
  snapshotBytes(): Uint8Array | null;
}

export interface Core {
  /** Calls a method of the core; a refusal comes back as `{error}` (never thrown). */
  call<Answer = unknown>(method: string, args?: object): Answer | CoreRefusal;
  /**
   * `open {snapshot, kind, currentOnly}` from the UTF-8 bytes of the snapshot's JSON as the vault
   * decrypted it (null: the baseline), copied once into the module and parsed there.
   * `currentOnly` leaves legacy data unopened.
   */
  openStored(bytes: Uint8Array | null, kind: string, currentOnly: boolean): OpenAnswer | CoreRefusal;
  /**
   * `prepare {call}`. With `text: false` no snapshot text is made (`hold` makes it when storing
   * starts); otherwise it is handed over without a JSON round trip.
   */
  prepare<Result = unknown>(opCall: object, options?: { text?: boolean }): Prepared<Result> | CoreRefusal;
  /** `hold {}`: the live store's JSON as UTF-8 bytes, copied out of the module, to be stored. */
  hold(): Uint8Array<ArrayBuffer> | CoreRefusal;
}

/** What `open` answers. */
export interface OpenAnswer {
  rev?: number;
  records?: number;
  legacy: boolean;
  /** False only when legacy data was left unopened. */
  opened?: boolean;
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

/** A string's lone surrogates, which JSON.stringify writes as "\\udXXX" escapes. */
const LONE_SURROGATE_ESCAPE = /\\ud[89a-f][0-9a-f]{2}/i;

/**
 * Arguments as JSON text the core accepts: the core's JSON reader refuses lone surrogates (half of
 * a character, left by a cut or a broken paste), so every string that holds one has it replaced by
 * U+FFFD. Only texts that hold such an escape take the slower second pass.
 */
export function coreJson(args: object): string {
  const text = JSON.stringify(args);
  if (!LONE_SURROGATE_ESCAPE.test(text)) return text;
  return JSON.stringify(args, (_key, value: unknown) => (typeof value === "string" ? value.toWellFormed() : value));
}

class WasmCore implements Core {
  private readonly encoder = new TextEncoder();
  private readonly decoder = new TextDecoder();

  constructor(private readonly module: WenloCoreModule) {}

  call<Answer = unknown>(method: string, args: object = {}): Answer | CoreRefusal {
    return JSON.parse(this.callText(method, coreJson(args))) as Answer | CoreRefusal;
  }

  openStored(bytes: Uint8Array | null, kind: string, currentOnly: boolean): OpenAnswer | CoreRefusal {
    const head = this.encoder.encode(`{"kind":${JSON.stringify(kind)},"currentOnly":${currentOnly},"snapshot":`);
    const tail = this.encoder.encode(bytes === null ? "null}" : "}");
    const size = head.length + (bytes?.length ?? 0) + tail.length;
    const m = this.module;
    const method = this.copyIn("open");
    const argsPointer = m._malloc(size);
    try {
      m.HEAPU8.set(head, argsPointer);
      if (bytes !== null) m.HEAPU8.set(bytes, argsPointer + head.length);
      m.HEAPU8.set(tail, argsPointer + size - tail.length);
      const result = m._wenlo_call(method.pointer, method.size, argsPointer, size);
      return JSON.parse(this.resultOf(result)) as OpenAnswer | CoreRefusal;
    } finally {
      m._free(method.pointer);
      m._free(argsPointer);
    }
  }

  prepare<Result = unknown>(opCall: object, options: { text?: boolean } = {}): Prepared<Result> | CoreRefusal {
    const makeText = options.text ?? true;
    const answer = JSON.parse(
      this.callText("prepare", coreJson({ call: opCall, inlineText: false, text: makeText })),
    ) as { result: Result; committed: boolean } | CoreRefusal;
    if (isRefusal(answer)) return answer;
    const view = (): Uint8Array | null => (answer.committed && makeText ? this.textView() : null);
    let text: string | null | undefined;
    const decoder = this.decoder;
    return {
      result: answer.result,
      committed: answer.committed,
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

  hold(): Uint8Array<ArrayBuffer> | CoreRefusal {
    const answer = JSON.parse(this.callText("hold", '{"inlineText":false}')) as { size: number } | CoreRefusal;
    if (isRefusal(answer)) return answer;
    return this.textView().slice();
  }

  /** The snapshot text that the last `prepare` or `hold` made, inside the module's memory. */
  private textView(): Uint8Array {
    const pointer = this.module._wenlo_text();
    return this.module.HEAPU8.subarray(pointer, pointer + this.module._wenlo_text_size());
  }

  private callText(method: string, argsText: string): string {
    const m = this.module;
    const methodIn = this.copyIn(method);
    const argsIn = this.copyIn(argsText);
    try {
      return this.resultOf(m._wenlo_call(methodIn.pointer, methodIn.size, argsIn.pointer, argsIn.size));
    } finally {
      m._free(methodIn.pointer);
      m._free(argsIn.pointer);
    }
  }

  private resultOf(resultPointer: number): string {
    // Read the heap only after the call: it may have grown (and been replaced) meanwhile.
    const m = this.module;
    return this.decoder.decode(m.HEAPU8.subarray(resultPointer, resultPointer + m._wenlo_result_size()));
  }

  /** The text's UTF-8 bytes in the module's memory (free the pointer after the call). */
  private copyIn(text: string): { pointer: number; size: number } {
    const m = this.module;
    if (text.length > 65536) {
      // A long text is encoded at its exact size first, so that it never takes three times that.
      const bytes = this.encoder.encode(text);
      const pointer = m._malloc(bytes.length);
      m.HEAPU8.set(bytes, pointer);
      return { pointer, size: bytes.length };
    }
    // The usual short text is encoded straight into the module's memory, with room for the three
    // bytes of UTF-8 that one UTF-16 unit can take.
    const capacity = text.length * 3;
    const pointer = m._malloc(capacity);
    const { written } = this.encoder.encodeInto(text, m.HEAPU8.subarray(pointer, pointer + capacity));
    return { pointer, size: written };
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
