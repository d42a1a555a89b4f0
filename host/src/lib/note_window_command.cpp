#include "lib/note_window_command.h"

#include <gio/gio.h>

#include "lib/actions.h"
#include "lib/glib_data.h"
#include "lib/labels.h"
#include "lib/note_window_checks.h"
#include "lib/shell.h"

namespace wenlo::host {

namespace {

struct Job {
    Shell* shell;
    NoteWindows* notes;
    std::string caller_label;
    std::string caller_uri;
    std::string token;
    CommandReply reply;
    NoteWindowGrant grant; // written by the worker, read on the main thread after it finished
};

void run_checks(GTask* task, gpointer, gpointer data, GCancellable*) {
    auto* job = static_cast<Job*>(data);
    job->grant = check_new_window(*job->notes, job->caller_label, job->caller_uri, job->token);
    g_task_return_boolean(task, TRUE);
}

void on_checked(GObject*, GAsyncResult* result, gpointer) {
    // Back on the event loop: create the window and reply.
    auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
    if (!job->grant.granted) {
        job->reply.error(job->grant.refusal);
        return;
    }
    const std::string label = note_window_label(job->grant.number);
    // The token has been checked: 36 characters of hexadecimal digits and hyphens, safe in a URL.
    job->shell->create_window(label, job->shell->app_page_uri("kelda-window=" + job->token));
    job->reply.value_json(boost::json::serialize(boost::json::string(label)));
}

} // namespace

void handle_new_window_command(Shell& shell, HostWindow& caller, const boost::json::value& args,
                               CommandReply reply) {
    auto token = decode_new_window_args(args);
    if (!token) {
        reply.error(token.error);
        return;
    }
    // The shell supplies the calling window: its label and the URL it shows now.
    gpointer job = glib_data<Job>(&shell, &shell.notes(), caller.label, Shell::current_uri(caller),
                                  std::move(*token.value), std::move(reply), NoteWindowGrant{});
    GTask* task = g_task_new(nullptr, nullptr, on_checked, nullptr);
    g_task_set_task_data(task, job, destroy_glib_data<Job>);
    g_task_run_in_thread(task, run_checks);
    g_object_unref(task);
}

} // namespace wenlo::host
