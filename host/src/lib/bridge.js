// The command bridge, injected into every top-level document the host shows (any origin).
// `invoke(name, args)` returns a promise of the command's reply; it rejects with the error text.
// The host, not the page, decides who may do what: every call names its window to the host.
(function () {
  "use strict";
  var GLOBAL = "@BRIDGE_GLOBAL@";
  var HANDLER = "@MESSAGE_HANDLER@";
  if (Object.prototype.hasOwnProperty.call(window, GLOBAL)) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers[HANDLER];
  if (!handler) return;
  var post = handler.postMessage.bind(handler);
  var errorText = function (error) {
    if (typeof error === "string") return error;
    if (error && typeof error.message === "string") return error.message;
    return String(error);
  };
  var invoke = function (command, args) {
    var message;
    try {
      message = JSON.stringify({ command: String(command), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(errorText(error));
    }
    return Promise.resolve()
      .then(function () { return post(message); })
      .then(
        function (reply) { return reply === undefined ? null : reply; },
        function (error) { throw errorText(error); }
      );
  };
  var bridge = Object.freeze({ invoke: invoke });
  Object.defineProperty(window, GLOBAL, { value: bridge, writable: false, configurable: false, enumerable: false });
})();
