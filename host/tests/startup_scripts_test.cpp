/*
 * Tests the scripts the host injects into pages and its fixed settings. js_string_literal quotes
 * text for script source. titlebar_startup_script and bridge_script build page code with the
 * product and bridge names inside. page_event_script dispatches a CustomEvent whose detail arrives
 * as JSON text. The file also checks app_config values, that run_on_helper_thread runs work on a
 * thread with the requested stack and reports a thrown exception, and that build_app_context
 * refuses an empty content table.
 */
#include <boost/json/parse.hpp>
#include <gtest/gtest.h>
#include <pthread.h>

#include "lib/app_context.h"
#include "lib/helper_thread.h"
#include "lib/startup_scripts.h"

namespace wenlo::host {
namespace {

TEST(StartupScripts, QuoteStringsForScripts) {
    EXPECT_EQ(js_string_literal("Wenlo Journal"), "\"Wenlo Journal\"");
    EXPECT_EQ(js_string_literal("a\"b\\c\nd"), "\"a\\\"b\\\\c\\nd\"");
    EXPECT_EQ(js_string_literal("</script>"), "\"\\u003c/script>\"");
    EXPECT_EQ(js_string_literal("x\xe2\x80\xa8y\x01"), "\"x\\u2028y\\u0001\"");
    EXPECT_EQ(js_string_literal("Žan"), "\"Žan\"");
}

TEST(StartupScripts, TitlebarIsGuardedAndNamed) {
    // The product name goes through js_string_literal before it is spliced into the call to
    // mountKeldaTitlebar.
    const std::string script = titlebar_startup_script("Wenlo \"Journal\"");
    EXPECT_NE(script.find("mountKeldaTitlebar(\"Wenlo \\\"Journal\\\"\", invoke)"),
              std::string::npos);
    // The script returns early inside frames and on pages off the application origin, checking
    // both the direct and the web form.
    EXPECT_NE(script.find("if (window.top !== window.self) return;"), std::string::npos);
    EXPECT_NE(script.find("loc.protocol === \"wenlo:\" && loc.hostname === \"localhost\""),
              std::string::npos);
    EXPECT_NE(script.find("loc.hostname === \"wenlo.localhost\""), std::string::npos);
    EXPECT_NE(script.find("function mountKeldaTitlebar(productName, invoke)"), std::string::npos);
    EXPECT_NE(script.find("\"kelda-close-request\""), std::string::npos);
    EXPECT_NE(script.find("bridge.invoke(\"kelda_window\", { action: action })"),
              std::string::npos);
    // The guard comes before the title bar's code.
    EXPECT_LT(script.find("if (!onAppOrigin) return;"), script.find("function mountKeldaTitlebar"));
}

TEST(StartupScripts, PageEventsCarryTheirDetailAsDataOnly) {
    // The detail travels as one string literal that JSON.parse reads, so text from a name reaches
    // the page only as data.
    const std::string prefix =
        "window.dispatchEvent(new CustomEvent(\"kelda-download\", { detail: JSON.parse(";
    const std::string suffix = ") }));";
    const char* names[] = {
        "wenlo-journal-2026-12-15.csv",
        "a\"b</script>.csv",
        "\"); alert(1); (\".csv",
        "back\\slash\n'quote'\x01.csv",
        "line\xe2\x80\xa8separator – ž.csv",
    };
    for (const char* name : names) {
        const boost::json::value detail = {{"status", "failed"}, {"name", name}, {"message", name}};
        const std::string script = page_event_script("kelda-download", detail);
        ASSERT_TRUE(script.starts_with(prefix) && script.ends_with(suffix)) << script;
        // The one argument is a single string literal that decodes to the detail's JSON text.
        const std::string literal =
            script.substr(prefix.size(), script.size() - prefix.size() - suffix.size());
        // Parsing the literal as JSON proves it is a single string; parsing that string again must
        // give back the original detail.
        const boost::json::value quoted = boost::json::parse(literal);
        ASSERT_TRUE(quoted.is_string()) << literal;
        EXPECT_EQ(boost::json::parse(quoted.as_string()), detail) << name;
        // Whatever the name holds, the script contains no less-than sign, raw newline or U+2028.
        EXPECT_EQ(script.find('<'), std::string::npos) << script;
        EXPECT_EQ(script.find('\n'), std::string::npos) << script;
        EXPECT_EQ(script.find("\xe2\x80\xa8"), std::string::npos) << script;
    }
    // A null detail is written as the text null, so listeners still receive a parsed value.
    EXPECT_EQ(page_event_script("kelda-close-request", nullptr),
              "window.dispatchEvent(new CustomEvent(\"kelda-close-request\", "
              "{ detail: JSON.parse(\"null\") }));");
}

TEST(StartupScripts, BridgeCarriesOurNames) {
    const std::string script = bridge_script();
    // No @ may remain in the script, and it must name the page global and the message handler it
    // uses.
    EXPECT_EQ(script.find('@'), std::string::npos);
    EXPECT_NE(script.find("var GLOBAL = \"__WENLO_BRIDGE__\";"), std::string::npos);
    EXPECT_NE(script.find("var HANDLER = \"wenlo\";"), std::string::npos);
}

TEST(AppConfig, IsFixed) {
    const AppConfig& config = app_config();
    EXPECT_EQ(config.product_name, "Wenlo Journal");
    EXPECT_EQ(config.version, "0.2.0");
    EXPECT_EQ(config.identifier, "app.wenlo.journal");
    EXPECT_EQ(config.entry_page, "index.html");
    // The content policy denies everything by default and must stay on one line.
    EXPECT_TRUE(config.content_policy.starts_with(
        "default-src 'none'; script-src 'self' 'wasm-unsafe-eval';"));
    EXPECT_NE(config.content_policy.find("connect-src wenlo-ipc:;"),
              std::string::npos);
    EXPECT_EQ(config.content_policy.find('\n'), std::string_view::npos);
}

TEST(HelperThread, RunsWithAnEightMebibyteStack) {
    std::size_t stack = 0;
    const auto outcome = run_on_helper_thread(kHelperStackSize, [&] {
        pthread_attr_t attributes;
        // pthread_getattr_np reads the running thread's own attributes, so the size measured is
        // the helper thread's stack, which must be at least kHelperStackSize.
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
    });
    EXPECT_EQ(outcome.status, HelperOutcome::Status::Finished);
    EXPECT_GE(stack, kHelperStackSize);
}

TEST(HelperThread, ReportsAFailure) {
    const auto outcome =
        run_on_helper_thread(kHelperStackSize, [] { throw std::runtime_error("no table"); });
    EXPECT_EQ(outcome.status, HelperOutcome::Status::Failed);
    EXPECT_EQ(outcome.failure, "no table");
}

TEST(AppContext, NeedsASoundTableWithTheEntryPage) {
    // A default-constructed table holds no entry page, so building the context throws
    // std::runtime_error.
    EXPECT_THROW(build_app_context(app_config(), ContentTable()), std::runtime_error);
}

} // namespace
} // namespace wenlo::host
