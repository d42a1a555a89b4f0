/*
 * Builds the JavaScript texts the host injects into pages or evaluates in them. js_string_literal
 * is the quoting step every other function relies on, whenever a host value is placed inside
 * generated code. bridge_script fills placeholders in the embedded bridge source.
 * titlebar_startup_script wraps the embedded title bar source in an origin guard and an invoke
 * function. page_event_script produces the code Shell::dispatch_page_event evaluates.
 */
#include "lib/startup_scripts.h"

#include <boost/json/serialize.hpp>
#include <cstdio>

#include "embedded_texts.h"
#include "lib/actions.h"
#include "lib/config.h"

namespace wenlo::host {
namespace {

// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// scanned again and the loop always ends.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

// Works byte by byte on UTF-8 input: bytes from 0x20 upwards are copied unchanged, except the
// quote, the backslash, '<' and the two line-separator sequences.
std::string js_string_literal(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        // '<' is escaped so that a sequence such as "</script>" never appears literally in the
        // generated code.
        case '<':
            out += "\\u003c";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else if (c == 0xE2 && i + 2 < text.size() &&
                       static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                        static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                // E2 80 A8 and E2 80 A9 are the UTF-8 forms of U+2028 and U+2029, which older
                // JavaScript does not allow raw in string literals. i skips the two continuation
                // bytes.
                out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                i += 2;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string bridge_script() {
    std::string script(embedded::bridge_js);
    // Each placeholder is matched together with its quotes, so the whole literal in the source is
    // replaced by a properly quoted one.
    replace_all(script, "\"@BRIDGE_GLOBAL@\"", js_string_literal(kBridgeGlobal));
    replace_all(script, "\"@MESSAGE_HANDLER@\"", js_string_literal(kMessageHandlerName));
    return script;
}

std::string titlebar_startup_script(std::string_view product_name) {
    // location.protocol includes the trailing colon, so the scheme is compared as "<scheme>:".
    const std::string app_protocol = js_string_literal(std::string(kAppScheme) + ":");
    const std::string local_host = js_string_literal(kLocalHost);
    const std::string web_host =
        js_string_literal(std::string(kAppScheme) + "." + std::string(kLocalHost));
    std::string script;
    script += "(function () {\n";
    script += "  \"use strict\";\n";
    // Frames return at once, so only the top-level document gets a title bar.
    script += "  if (window.top !== window.self) return;\n";
    script += "  var loc = window.location;\n";
    script += "  var onAppOrigin = (loc.protocol === " + app_protocol +
              " && loc.hostname === " + local_host +
              ") ||\n      ((loc.protocol === \"http:\" || loc.protocol === \"https:\") && "
              "loc.hostname === " +
              web_host + ");\n";
    script += "  if (!onAppOrigin) return;\n";
    script += "  var bridge = window[" + js_string_literal(kBridgeGlobal) + "];\n";
    script += embedded::titlebar_js;
    script += "\n  var invoke = function (action) {\n";
    script += "    if (action === \"close\") {\n";
    script += "      window.dispatchEvent(new Event(\"kelda-close-request\"));\n";
    script += "      return Promise.resolve(undefined);\n";
    script += "    }\n";
    script += "    if (!bridge) return Promise.reject(\"The desktop host bridge is missing\");\n";
    script += "    return bridge.invoke(" + js_string_literal(kWindowCommand) +
              ", { action: action });\n";
    script += "  };\n";
    script += "  var mount = function () { mountKeldaTitlebar(" + js_string_literal(product_name) +
              ", invoke); };\n";
    script += "  if (document.readyState === \"loading\") {\n";
    script += "    document.addEventListener(\"DOMContentLoaded\", mount, { once: true });\n";
    script += "  } else {\n";
    script += "    mount();\n";
    script += "  }\n";
    script += "})();\n";
    return script;
}

// With the default null detail the page receives JSON.parse("null"), i.e. a detail of null.
std::string page_event_script(std::string_view event, const boost::json::value& detail) {
    return "window.dispatchEvent(new CustomEvent(" + js_string_literal(event) +
           ", { detail: JSON.parse(" + js_string_literal(boost::json::serialize(detail)) + ") }));";
}

} // namespace wenlo::host
