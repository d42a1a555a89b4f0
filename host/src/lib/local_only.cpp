/*
 * Builds the local-only extension's two start-up scripts and wires the navigation guard into a
 * view. add_startup_scripts injects the bridge and then the title-bar script into the top frame at
 * document start. on_decide_policy refuses new-window requests, leaves responses to WebKit, blocks
 * navigations off the allow-list, and reloads web-form addresses of our origins in their direct
 * form.
 */
#include "lib/local_only.h"

#include "lib/origins.h"
#include "lib/startup_scripts.h"

namespace wenlo::host {

LocalOnlyExtension make_local_only_extension(const AppConfig& config) {
    LocalOnlyExtension extension;
    extension.bridge_script = bridge_script();
    extension.titlebar_script = titlebar_startup_script(config.product_name);
    return extension;
}

void add_startup_scripts(const LocalOnlyExtension& extension, WebKitUserContentManager* manager) {
    // Bridge first, then title bar; both are injected into the top frame only and run at document
    // start.
    for (const std::string* source : {&extension.bridge_script, &extension.titlebar_script}) {
        WebKitUserScript* script =
            webkit_user_script_new(source->c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        // The content manager holds its own reference, so this one is dropped.
        webkit_user_script_unref(script);
    }
}

namespace {

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // Ignoring the request stops the new window for every kind of request; note windows come
        // only through the host command.
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        return FALSE; // responses: WebKit's own handling
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A request without a URI becomes empty text, which the allow-list refuses.
    const std::string target = uri != nullptr ? uri : "";
    if (!is_navigation_allowed(target)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (auto direct = direct_form(target)) {
        // Our pages admit no frames, so this is the view's own navigation.
        webkit_policy_decision_ignore(decision);
        webkit_web_view_load_uri(view, direct->c_str());
        return TRUE;
    }
    // Returning TRUE after use or ignore tells WebKit the decision has been made here.
    webkit_policy_decision_use(decision);
    return TRUE;
}

} // namespace

void install_navigation_guard(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

} // namespace wenlo::host
