// wenlo-journal: the desktop host of Wenlo Journal.
//
//   wenlo-journal                 start the application
//   wenlo-journal --automation    let WebKitWebDriver drive it (tests only)
#include <cstdio>
#include <cstring>
#include <gtk/gtk.h>
#include <string_view>

#include "lib/app_context.h"
#include "lib/shell.h"

namespace {

[[noreturn]] void could_not_start(const char* description) {
    std::fprintf(stderr, "Could not start the local application: %s\n", description);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    wenlo::host::ShellOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--automation") {
            options.automation = true;
        } else if (argument == "--version") {
            std::printf("%s %s\n", std::string(wenlo::host::app_config().product_name).c_str(),
                        std::string(wenlo::host::app_config().version).c_str());
            return 0;
        } else {
            std::fprintf(stderr, "usage: wenlo-journal [--automation]\n");
            return 2;
        }
    }

    // 1. The application context, built on a helper thread with an 8 MiB stack.
    const wenlo::host::AppContext context =
        wenlo::host::build_app_context_on_helper_thread(wenlo::host::embedded_content);

    // 2-4. The shell: the local-only extension, the commands, the close-request handler, the
    // main window, and the event loop on this thread until the last window has closed.
    int no_arguments = 0;
    if (!gtk_init_check(&no_arguments, nullptr)) {
        could_not_start("no display could be opened (is DISPLAY or WAYLAND_DISPLAY set?)");
    }
    wenlo::host::Shell shell(context, options);
    shell.start();
    gtk_main();
    return 0;
}
