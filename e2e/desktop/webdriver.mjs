// A small WebDriver client over the driver's HTTP API (W3C WebDriver), enough to drive the real
// desktop app through WebKitWebDriver. Plain fetch, no dependencies.

export class WebDriverError extends Error {
  constructor(error, message, status) {
    super(`${error}: ${message}`);
    this.name = "WebDriverError";
    this.error = error;
    this.status = status;
  }
}

async function request(base, method, path, body) {
  const response = await fetch(new URL(path, base), {
    method,
    headers: body === undefined ? {} : { "content-type": "application/json; charset=utf-8" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  let payload;
  try {
    payload = text ? JSON.parse(text) : {};
  } catch {
    throw new WebDriverError("invalid response", `${method} ${path} answered ${response.status}: ${text}`, response.status);
  }
  const value = payload.value;
  if (!response.ok) {
    throw new WebDriverError(value?.error ?? "unknown error", value?.message ?? text, response.status);
  }
  return value;
}

/** One WebDriver session: one running instance of the browser (here: of the app). */
export class Session {
  constructor(base, id, capabilities) {
    this.base = base;
    this.id = id;
    this.capabilities = capabilities;
  }

  command(method, path, body) {
    return request(this.base, method, `session/${this.id}${path}`, body);
  }

  /** Runs `script` (a function body; its arguments are `arguments[0..]`) and returns its value. */
  execute(script, args = []) {
    return this.command("POST", "/execute/sync", { script, args });
  }

  /** Like execute, but the script ends by calling its last argument with the result. */
  executeAsync(script, args = []) {
    return this.command("POST", "/execute/async", { script, args });
  }

  setTimeouts({ script, pageLoad, implicit }) {
    return this.command("POST", "/timeouts", { script, pageLoad, implicit });
  }

  navigateTo(url) {
    return this.command("POST", "/url", { url });
  }

  currentUrl() {
    return this.command("GET", "/url");
  }

  title() {
    return this.command("GET", "/title");
  }

  windowHandle() {
    return this.command("GET", "/window");
  }

  windowHandles() {
    return this.command("GET", "/window/handles");
  }

  switchToWindow(handle) {
    return this.command("POST", "/window", { handle });
  }

  /** Closes the current window the driver's way; returns the remaining handles. */
  closeWindow() {
    return this.command("DELETE", "/window");
  }

  windowRect() {
    return this.command("GET", "/window/rect");
  }

  findElement(selector) {
    return this.command("POST", "/element", { using: "css selector", value: selector });
  }

  async delete() {
    try {
      await request(this.base, "DELETE", `session/${this.id}`);
    } catch (error) {
      // The app may already have ended (its last window closed): nothing is left to delete.
      if (!(error instanceof WebDriverError) && !(error instanceof TypeError)) throw error;
    }
  }
}

export class WebDriver {
  /** @param {string} url the driver's address, e.g. http://127.0.0.1:4444/ */
  constructor(url) {
    this.base = url.endsWith("/") ? url : `${url}/`;
  }

  status() {
    return request(this.base, "GET", "status");
  }

  async newSession(alwaysMatch) {
    const value = await request(this.base, "POST", "session", { capabilities: { alwaysMatch } });
    return new Session(this.base, value.sessionId, value.capabilities);
  }
}
