// Hash navigation with the router's own numbering of history entries, so that the title bar
// knows whether Back and Forward lead anywhere, and with scroll positions remembered per path.
import { signal, type ReadonlySignal } from "@preact/signals";
import { parseRoute, type Route, type RouteContext } from "./routes";

interface EntryState {
  routerIndex?: number;
}

interface ScrollPositions {
  main: number;
  keyed: Record<string, number>;
}

export interface GoOptions {
  replace?: boolean;
  keepScroll?: boolean;
}

function pathOfHash(hash: string): string {
  const mark = hash.indexOf("?");
  return mark < 0 ? hash : hash.slice(0, mark);
}

export class Router {
  private readonly current = signal<Route>(parseRoute("", { today: "1970-01-01", phone: false }));
  private readonly backPossible = signal(false);
  private readonly forwardPossible = signal(false);
  private index = 0;
  private max = 0;
  private shownHash = "";
  private readonly scrolls = new Map<string, ScrollPositions>();
  private readonly context: () => RouteContext;

  constructor(context: () => RouteContext) {
    this.context = context;
  }

  get loc(): ReadonlySignal<Route> {
    return this.current;
  }
  get canBack(): ReadonlySignal<boolean> {
    return this.backPossible;
  }
  get canForward(): ReadonlySignal<boolean> {
    return this.forwardPossible;
  }
  get hash(): string {
    return this.current.value.hash;
  }

  start(): () => void {
    const stamped = (history.state as EntryState | null)?.routerIndex;
    if (typeof stamped === "number") {
      this.index = stamped;
      this.max = Math.max(this.max, stamped);
    } else {
      this.index = 0;
      this.stamp(0);
    }
    this.show();
    const onPop = () => this.popped();
    window.addEventListener("popstate", onPop);
    window.addEventListener("hashchange", onPop);
    return () => {
      window.removeEventListener("popstate", onPop);
      window.removeEventListener("hashchange", onPop);
    };
  }

  go(target: string, options: GoOptions = {}): void {
    const hash = target.startsWith("#") ? target : `#${target}`;
    if (hash === location.hash && !options.replace) return;
    if (!options.keepScroll) this.saveScroll();
    try {
      if (options.replace) {
        history.replaceState({ ...(history.state as object | null), routerIndex: this.index }, "", hash);
      } else {
        history.pushState({ routerIndex: this.index + 1 }, "", hash);
        this.index += 1;
        this.max = this.index;
      }
    } catch {
      location.hash = hash;
    }
    this.show(!options.keepScroll);
  }

  back(): void {
    history.back();
  }

  forward(): void {
    history.forward();
  }

  /** Merges changes into the current query; null or empty text removes a parameter. */
  setQuery(changes: Record<string, string | null>, options: { replace?: boolean } = {}): void {
    const route = this.current.value;
    const query = new URLSearchParams(route.query);
    for (const [name, value] of Object.entries(changes)) {
      if (value === null || value === "") query.delete(name);
      else query.set(name, value);
    }
    const text = query.toString();
    this.go(`#${route.path}${text ? `?${text}` : ""}`, { replace: options.replace, keepScroll: true });
  }

  private stamp(index: number): void {
    history.replaceState({ ...(history.state as object | null), routerIndex: index }, "");
  }

  private popped(): void {
    if (location.hash === this.shownHash) return;
    this.saveScroll();
    const stamped = (history.state as EntryState | null)?.routerIndex;
    if (typeof stamped === "number") {
      this.index = stamped;
    } else {
      this.index += 1;
      this.max = this.index;
      this.stamp(this.index);
    }
    this.show(true);
  }

  private show(restoreScroll = false): void {
    this.shownHash = location.hash;
    this.current.value = parseRoute(location.hash, this.context());
    this.backPossible.value = this.index > 0;
    this.forwardPossible.value = this.index < this.max;
    if (restoreScroll) requestAnimationFrame(() => this.restoreScroll());
  }

  private saveScroll(): void {
    const keyed: Record<string, number> = {};
    document.querySelectorAll<HTMLElement>("[data-scroll-key]").forEach((element) => {
      keyed[element.dataset.scrollKey as string] = element.scrollTop;
    });
    const main = document.getElementById("main")?.scrollTop ?? 0;
    this.scrolls.set(pathOfHash(this.shownHash), { main, keyed });
  }

  private restoreScroll(): void {
    const saved = this.scrolls.get(pathOfHash(this.shownHash));
    const main = document.getElementById("main");
    if (main) main.scrollTop = saved?.main ?? 0;
    document.querySelectorAll<HTMLElement>("[data-scroll-key]").forEach((element) => {
      element.scrollTop = saved?.keyed[element.dataset.scrollKey as string] ?? 0;
    });
  }
}
