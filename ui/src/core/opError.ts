// The coded refusal of an operation, and the results the core's entry point answers with.

export type OpErrorCode = "invalid" | "forbidden" | "conflict" | "locked" | "not-found" | "duplicate-title";

export class OpError extends Error {
  readonly code: OpErrorCode;
  readonly field?: string;
  readonly hint?: unknown;

  constructor(code: OpErrorCode, message: string, field?: string, hint?: unknown) {
    super(message);
    this.name = "OpError";
    this.code = code;
    this.field = field;
    this.hint = hint;
  }
}

/** Any failure as an `OpError`: coded errors as themselves, others as `invalid`. */
export function asOpError(error: unknown, fallback = "Could not save"): OpError {
  if (error instanceof OpError) return error;
  const message = error instanceof Error ? error.message : typeof error === "string" ? error : "";
  return new OpError("invalid", message || fallback);
}

interface ErrorAnswer {
  error: { code: OpErrorCode; message: string; field?: string; hint?: unknown };
}

function isErrorAnswer(value: unknown): value is ErrorAnswer {
  return typeof value === "object" && value !== null && "error" in value && typeof (value as ErrorAnswer).error === "object";
}

/** Unwraps an answer of the core's entry point, throwing its refusal as an `OpError`. */
export function unwrapAnswer<T>(answer: unknown): T {
  if (isErrorAnswer(answer)) {
    const { code, message, field, hint } = answer.error;
    throw new OpError(code, message, field, hint);
  }
  return answer as T;
}
