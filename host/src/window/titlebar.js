// The window title bar, injected by the host into top-level documents of the application
// origin. Plain page script, no framework and no application data. The host assembles it with a
// guard and calls `mountKeldaTitlebar(productName, invoke)` once the document has been parsed.
// eslint-disable-next-line no-unused-vars
function mountKeldaTitlebar(productName, invoke) {
  "use strict";
  var existing = document.querySelector("[data-kelda-titlebar]");
  if (existing) return window.__KELDA_TITLEBAR__;

  var SVG = "http://www.w3.org/2000/svg";
  var FAILURE = "Window control unavailable. Use the desktop window menu.";
  var GLYPHS = {
    back: "M14 6l-6 6 6 6M8 12h12",
    forward: "M10 6l6 6-6 6M4 12h12",
    minimize: "M5 12h14",
    maximize: "M6 6h12v12H6z",
    restore: "M8 8h10v10H8zM6 15H4V4h11v2",
    close: "M6 6l12 12M18 6L6 18",
  };
  var EDGES = ["north", "south", "east", "west", "north-east", "north-west", "south-east", "south-west"];
  var root = document.documentElement;

  var maximized = false;
  var resizeTimer = null;
  var handlers = { back: function () {}, forward: function () {} };

  function element(tag, className) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    return node;
  }

  function glyph(name) {
    var svg = document.createElementNS(SVG, "svg");
    svg.setAttribute("viewBox", "0 0 24 24");
    svg.setAttribute("aria-hidden", "true");
    svg.setAttribute("focusable", "false");
    var path = document.createElementNS(SVG, "path");
    path.setAttribute("d", GLYPHS[name]);
    svg.appendChild(path);
    return svg;
  }

  function setLabel(button, label) {
    button.setAttribute("aria-label", label);
    button.title = label;
  }

  function button(label, glyphName, extraClass) {
    var node = element("button", "kelda-window-button" + (extraClass ? " " + extraClass : ""));
    node.type = "button";
    setLabel(node, label);
    node.appendChild(glyph(glyphName));
    return node;
  }

  var bar = element("header", "kelda-titlebar");
  bar.setAttribute("data-kelda-titlebar", "");
  bar.setAttribute("aria-label", productName + " window");

  var navigation = element("nav", "kelda-titlebar-navigation");
  navigation.setAttribute("aria-label", "Window navigation");
  var backButton = button("Back", "back");
  var forwardButton = button("Forward", "forward");
  backButton.disabled = true;
  forwardButton.disabled = true;
  navigation.append(backButton, forwardButton);

  var drag = element("div", "kelda-titlebar-drag");
  drag.textContent = productName;

  var controls = element("div", "kelda-window-controls");
  var minimizeButton = button("Minimize window", "minimize");
  var maximizeButton = button("Maximize window", "maximize");
  var closeButton = button("Close window", "close", "kelda-window-close");
  controls.append(minimizeButton, maximizeButton, closeButton);

  var status = element("span", "kelda-window-status");
  status.setAttribute("role", "status");

  bar.append(navigation, drag, controls, status);

  function showMaximized(value) {
    maximized = value;
    root.setAttribute("data-kelda-maximized", value ? "true" : "false");
    setLabel(maximizeButton, value ? "Restore window" : "Maximize window");
    maximizeButton.querySelector("path").setAttribute("d", GLYPHS[value ? "restore" : "maximize"]);
  }

  // Runs the action after the current event handler has returned; the reply updates the bar.
  function call(action) {
    Promise.resolve()
      .then(function () { return invoke(action); })
      .then(
        function (reply) {
          if (reply && typeof reply === "object" && typeof reply.maximized === "boolean") {
            showMaximized(reply.maximized);
            status.textContent = "";
          }
        },
        function () { status.textContent = FAILURE; }
      );
  }

  function insideAny(target, selector) {
    return target instanceof Element && target.closest(selector) !== null;
  }

  backButton.addEventListener("click", function () { handlers.back(); });
  forwardButton.addEventListener("click", function () { handlers.forward(); });
  minimizeButton.addEventListener("click", function () { call("minimize"); });
  maximizeButton.addEventListener("click", function () { call("toggle-maximize"); });
  closeButton.addEventListener("click", function () { call("close"); });

  drag.addEventListener("mousedown", function (event) {
    if (event.button !== 0 || insideAny(event.target, "button, a, input, [role=tablist]")) return;
    event.preventDefault();
    call(event.detail === 2 ? "toggle-maximize" : "drag");
  });

  EDGES.forEach(function (edge) {
    var handle = element("div", "kelda-window-resize kelda-window-resize-" + edge);
    handle.setAttribute("aria-hidden", "true");
    handle.addEventListener("mousedown", function (event) {
      if (event.button !== 0 || maximized) return;
      event.preventDefault();
      call("resize-" + edge);
    });
    bar.appendChild(handle);
  });

  function onResize() {
    if (resizeTimer !== null) clearTimeout(resizeTimer);
    resizeTimer = setTimeout(function () {
      resizeTimer = null;
      call("state");
    }, 80);
  }

  root.setAttribute("data-kelda-desktop", "");
  document.body.insertBefore(bar, document.body.firstChild);
  window.addEventListener("resize", onResize);

  var controller = {
    setNavigation: function (navigationState) {
      var state = navigationState || {};
      handlers.back = typeof state.back === "function" ? state.back : function () {};
      handlers.forward = typeof state.forward === "function" ? state.forward : function () {};
      backButton.disabled = state.canBack !== true;
      forwardButton.disabled = state.canForward !== true;
    },
    dispose: function () {
      if (resizeTimer !== null) clearTimeout(resizeTimer);
      resizeTimer = null;
      window.removeEventListener("resize", onResize);
      bar.remove();
      root.removeAttribute("data-kelda-desktop");
      delete window.__KELDA_TITLEBAR__;
    },
  };
  window.__KELDA_TITLEBAR__ = controller;
  call("state");
  window.dispatchEvent(new Event("kelda-titlebar-ready"));
  return controller;
}
