// The page's line to the vault worker. The page calls the methods of the worker's `VaultStore` as
// if it were local; each call is one message, answered with its value or its failure's message.
// Byte arrays travel by transfer in both directions, so a snapshot of tens of megabytes is never
// copied on the way (the sender's array is emptied).
import type { VaultStore } from "./vaultStore";

/** The vault store's methods, as the page calls them: each answers through a promise. */
export type VaultRemote = {
  [Name in keyof VaultStore]: VaultStore[Name] extends (...args: infer Args) => Promise<infer Value>
    ? (...args: Args) => Promise<Value>
    : never;
};

export type VaultMethod = keyof VaultRemote;

export interface VaultRequest {
  id: number;
  method: VaultMethod | "start";
  args: unknown[];
}

export type VaultReply = { id: number; value: unknown } | { id: number; error: string };

/** What the page and the worker need of each other's end of the line. */
export interface MessageEnd {
  postMessage(message: unknown, transfer: Transferable[]): void;
  onmessage: ((event: MessageEvent) => void) | null;
}

/** The buffers of the byte arrays among `values` and one level inside them. */
export function transfersOf(values: unknown[]): Transferable[] {
  const buffers: Transferable[] = [];
  const add = (value: unknown) => {
    if (value instanceof Uint8Array && value.buffer instanceof ArrayBuffer) buffers.push(value.buffer);
  };
  for (const value of values) {
    add(value);
    if (typeof value === "object" && value !== null && !(value instanceof Uint8Array)) Object.values(value).forEach(add);
  }
  return [...new Set(buffers)];
}

const METHODS: readonly VaultMethod[] = [
  "read",
  "hasDeviceAccess",
  "open",
  "create",
  "checkLegacy",
  "install",
  "forget",
  "save",
  "load",
  "loaded",
  "turnProtectionOff",
  "turnProtectionOn",
];

/**
 * Starts the vault worker's store for the product kind and returns its methods. A worker that
 * cannot start or breaks fails every call with "Cannot open local storage".
 */
export function connectVault(end: MessageEnd & { onerror: ((event: ErrorEvent) => void) | null }, kind: string): Promise<VaultRemote> {
  const waiting = new Map<number, { resolve: (value: unknown) => void; reject: (error: Error) => void }>();
  let nextId = 0;
  end.onmessage = (event) => {
    const reply = event.data as VaultReply;
    const call = waiting.get(reply.id);
    if (!call) return;
    waiting.delete(reply.id);
    if ("error" in reply) call.reject(new Error(reply.error));
    else call.resolve(reply.value);
  };
  end.onerror = () => {
    for (const call of waiting.values()) call.reject(new Error("Cannot open local storage"));
    waiting.clear();
  };
  const send = (method: VaultRequest["method"], args: unknown[]) =>
    new Promise<unknown>((resolve, reject) => {
      nextId += 1;
      waiting.set(nextId, { resolve, reject });
      const request: VaultRequest = { id: nextId, method, args };
      end.postMessage(request, transfersOf(args));
    });
  const remote = Object.fromEntries(METHODS.map((method) => [method, (...args: unknown[]) => send(method, args)]));
  return send("start", [kind]).then(() => remote as VaultRemote);
}

/**
 * The worker's end: the first request ("start") opens the database and makes the store; every
 * later one calls a method of it.
 */
export function serveVault(end: MessageEnd, open: (kind: string) => Promise<VaultStore>): void {
  let store: Promise<VaultStore> | null = null;
  const answer = async (request: VaultRequest): Promise<unknown> => {
    if (request.method === "start") {
      store = open(String(request.args[0]));
      await store;
      return null;
    }
    if (store === null || !METHODS.includes(request.method)) throw new Error("Cannot open local storage");
    const target = await store;
    const method = target[request.method] as (...args: unknown[]) => Promise<unknown>;
    return method.apply(target, request.args);
  };
  end.onmessage = (event) => {
    const request = event.data as VaultRequest;
    answer(request).then(
      (value) => end.postMessage({ id: request.id, value } satisfies VaultReply, transfersOf([value])),
      (error: unknown) => {
        const message = error instanceof Error ? error.message : String(error);
        end.postMessage({ id: request.id, error: message } satisfies VaultReply, []);
      },
    );
  };
}

/** Starts the vault worker for the product kind. */
export function startVaultWorker(kind: string): Promise<VaultRemote> {
  const worker = new Worker(new URL("./vaultWorker.ts", import.meta.url), { type: "module" });
  return connectVault(worker, kind);
}
