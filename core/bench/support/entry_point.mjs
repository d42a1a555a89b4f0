// The core module's entry point as the wrapper (ui/src/core/core.ts) calls it, for the benchmarks
// under node: arguments copied in as UTF-8 (short texts encoded straight into the module's
// memory, long ones at their exact size), the answer's text decoded out.
const encoder = new TextEncoder();
const decoder = new TextDecoder();

export function entryPoint(module) {
  const copyBytes = (bytes) => {
    const pointer = module._malloc(bytes.length);
    module.HEAPU8.set(bytes, pointer);
    return { pointer, size: bytes.length };
  };
  const copyText = (text) => {
    if (text.length > 65536) return copyBytes(encoder.encode(text));
    const capacity = text.length * 3;
    const pointer = module._malloc(capacity);
    const { written } = encoder.encodeInto(text, module.HEAPU8.subarray(pointer, pointer + capacity));
    return { pointer, size: written };
  };
  // `args` is JSON text, or the UTF-8 bytes of it.
  const answerText = (method, args) => {
    const methodIn = copyText(method);
    const argsIn = typeof args === "string" ? copyText(args) : copyBytes(args);
    try {
      const result = module._wenlo_call(methodIn.pointer, methodIn.size, argsIn.pointer, argsIn.size);
      return decoder.decode(module.HEAPU8.subarray(result, result + module._wenlo_result_size()));
    } finally {
      module._free(methodIn.pointer);
      module._free(argsIn.pointer);
    }
  };
  return { answerText, call: (method, args) => JSON.parse(answerText(method, args)) };
}
