/*
 * Validates the embedded content table and builds the application context from it. The context is
 * built either directly or on a helper thread, and the helper-thread path ends the process with
 * status 101 when the build does not finish.
 */
#include "lib/app_context.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "lib/helper_thread.h"

namespace wenlo::host {

AppContext build_app_context(const AppConfig& config, const ContentTable& content) {
    if (const std::string problem = content.check(); !problem.empty()) {
        throw std::runtime_error(problem);
    }
    // Table paths are absolute, so the entry page is looked up with a leading slash, for example
    // "/index.html" for entry_page "index.html".
    if (content.find("/" + std::string(config.entry_page)) == nullptr) {
        throw std::runtime_error("the embedded content has no entry page /" +
                                 std::string(config.entry_page));
    }
    return AppContext{&config, content};
}

AppContext build_app_context_on_helper_thread(ContentTable (*content)()) {
    std::optional<AppContext> context;
    // The lambda fills context by reference. The switch exits the process on the other two
    // outcomes, so the dereference below runs only after Finished.
    const auto outcome = run_on_helper_thread(
        kHelperStackSize, [&] { context = build_app_context(app_config(), content()); });
    switch (outcome.status) {
    case HelperOutcome::Status::NoThread:
        std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
        std::exit(101);
    case HelperOutcome::Status::Failed:
        std::fprintf(stderr, "Building the application context failed: %s\n",
                     outcome.failure.c_str());
        std::exit(101);
    case HelperOutcome::Status::Finished:
        break;
    }
    return *context;
}

} // namespace wenlo::host
