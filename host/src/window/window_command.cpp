/*
 * Carries out the window actions a page asks for: report state, minimise, toggle maximise, close,
 * and pointer-driven move or resize. handle_window_command checks the arguments, and that the
 * caller is a local app window whose committed page is on the application origin. It then appends
 * the request to a per-window FrameQueue stored as object data on the GtkWindow. process() runs
 * queued requests in order. A maximise toggle stays in_flight until a window-state event shows the
 * expected state or the timeout fires, and later requests wait behind it. Successful replies
 * report {"maximized":bool}.
 */
#include "window/window_command.h"

#include <deque>
#include <optional>

#include "lib/actions.h"
#include "lib/glib_data.h"
#include "lib/labels.h"
#include "lib/origins.h"
#include "lib/shell.h"

namespace wenlo::host {
namespace {

// How long a maximise or restore may take before the reply reads whatever state there is.
constexpr guint kStateChangeTimeoutMs = 1500;

// The reply travels with its action through the queue and is answered exactly where the request
// finishes.
struct Request {
    WindowAction action;
    CommandReply reply;
};

// Holds the shell and the id rather than a record pointer, so the idle callback looks the window
// up again and skips it if it is already gone.
struct ClosingWindow {
    Shell* shell;
    std::uint64_t id;
};

// Per-window queue, attached to the GtkWindow and freed with it.
struct FrameQueue {
    Shell* shell;
    std::uint64_t window_id;
    std::deque<Request> waiting{};
    // At most one request is in flight; while it is set, process() leaves the waiting requests
    // alone.
    std::optional<Request> in_flight{}; // a maximise or restore awaiting the window system
    // The maximised state the in-flight toggle waits for.
    bool expect_maximized = false;
    // GLib source id of the pending timeout, 0 when none is armed.
    guint timeout = 0;
    gulong state_handler = 0;
};

std::string maximized_reply(GtkWindow* window) {
    return gtk_window_is_maximized(window) ? R"({"maximized":true})" : R"({"maximized":false})";
}

// Maps each resize direction to its GDK edge; a value outside the eight cases gives nullopt.
std::optional<GdkWindowEdge> gdk_edge(ResizeEdge edge) {
    switch (edge) {
    case ResizeEdge::North:
        return GDK_WINDOW_EDGE_NORTH;
    case ResizeEdge::South:
        return GDK_WINDOW_EDGE_SOUTH;
    case ResizeEdge::East:
        return GDK_WINDOW_EDGE_EAST;
    case ResizeEdge::West:
        return GDK_WINDOW_EDGE_WEST;
    case ResizeEdge::NorthEast:
        return GDK_WINDOW_EDGE_NORTH_EAST;
    case ResizeEdge::NorthWest:
        return GDK_WINDOW_EDGE_NORTH_WEST;
    case ResizeEdge::SouthEast:
        return GDK_WINDOW_EDGE_SOUTH_EAST;
    case ResizeEdge::SouthWest:
        return GDK_WINDOW_EDGE_SOUTH_WEST;
    }
    return std::nullopt;
}

// The pointer's root position, read from the seat: inside a page message GTK has no current
// event, so drags start from here with GDK_CURRENT_TIME (platform notes).
std::optional<std::pair<int, int>> pointer_position(GtkWindow* window) {
    // Each step may yield null; any missing display, seat or pointer gives nullopt.
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) {
        return std::nullopt;
    }
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return std::pair{x, y};
}

void process(FrameQueue& queue);

// Called from the state handler, the timeout or process(); it cancels any armed timeout first so
// it cannot fire for a later request. It then answers the in-flight request with whatever state
// the window has now (not necessarily the expected one) and continues the queue. If the window is
// gone, the reply is dropped unanswered.
void finish_in_flight(FrameQueue& queue) {
    if (queue.timeout != 0) {
        g_source_remove(queue.timeout);
        queue.timeout = 0;
    }
    HostWindow* window = queue.shell->find_window(queue.window_id);
    if (queue.in_flight) {
        Request request = std::move(*queue.in_flight);
        queue.in_flight.reset();
        if (window != nullptr) {
            request.reply.value_json(maximized_reply(window->window));
        }
    }
    process(queue);
}

gboolean on_state_timeout(gpointer data) {
    auto* queue = static_cast<FrameQueue*>(data);
    // Cleared before finishing because returning G_SOURCE_REMOVE removes this source;
    // finish_in_flight must not remove it a second time.
    queue->timeout = 0;
    finish_in_flight(*queue);
    return G_SOURCE_REMOVE;
}

gboolean on_window_state(GtkWidget* widget, GdkEventWindowState*, gpointer data) {
    auto* queue = static_cast<FrameQueue*>(data);
    // Other state changes, such as a minimise, are ignored until the maximised state matches the
    // expectation.
    if (queue->in_flight &&
        gtk_window_is_maximized(GTK_WINDOW(widget)) == queue->expect_maximized) {
        finish_in_flight(*queue);
    }
    return FALSE;
}

// Carries out one request; false when its reply waits for the window system.
bool carry_out(FrameQueue& queue, HostWindow& window, Request& request) {
    GtkWindow* gtk_window = window.window;
    switch (request.action) {
    case WindowAction::State:
        break;
    case WindowAction::Minimize:
        gtk_window_iconify(gtk_window);
        break;
    case WindowAction::ToggleMaximize:
        // Expects the opposite of the current state, e.g. a maximised window is unmaximised and
        // the request waits for false.
        queue.expect_maximized = !gtk_window_is_maximized(gtk_window);
        if (queue.expect_maximized) {
            gtk_window_maximize(gtk_window);
        } else {
            gtk_window_unmaximize(gtk_window);
        }
        // The reply is not sent yet: process() keeps this request in flight until the window
        // system confirms or the timeout fires.
        return false;
    case WindowAction::Close: {
        // Destroyed at once, without a new close request; nobody reads this reply.
        request.reply.value_json("null");
        const std::uint64_t id = window.id;
        Shell* shell = queue.shell;
        // Destruction is deferred to an idle callback so the window outlives the handling of this
        // command; the closure data is freed with the source.
        g_idle_add_full(
            G_PRIORITY_HIGH_IDLE,
            [](gpointer data) -> gboolean {
                const auto* target = static_cast<ClosingWindow*>(data);
                if (HostWindow* closing = target->shell->find_window(target->id);
                    closing != nullptr) {
                    target->shell->destroy_window(*closing);
                }
                return G_SOURCE_REMOVE;
            },
            glib_data<ClosingWindow>(shell, id), destroy_glib_data<ClosingWindow>);
        return true;
    }
    case WindowAction::Drag: {
        const auto position = pointer_position(gtk_window);
        if (!position) {
            request.reply.error("No pointer device is available to move the window");
            return true;
        }
        gtk_window_begin_move_drag(gtk_window, GDK_BUTTON_PRIMARY, position->first,
                                   position->second, GDK_CURRENT_TIME);
        break;
    }
    default: {
        // Every remaining action is a resize direction; it uses the same pointer-start approach as
        // Drag.
        const auto edge = gdk_edge(*resize_edge(request.action));
        const auto position = pointer_position(gtk_window);
        if (!position || !edge) {
            request.reply.error("No pointer device is available to resize the window");
            return true;
        }
        gtk_window_begin_resize_drag(gtk_window, *edge, GDK_BUTTON_PRIMARY, position->first,
                                     position->second, GDK_CURRENT_TIME);
        break;
    }
    }
    // The state is read right after the request is made, so the reply may not yet reflect the
    // move, resize or minimise.
    request.reply.value_json(maximized_reply(gtk_window));
    return true;
}

void process(FrameQueue& queue) {
    // Requests run one by one until one waits for the window system; a closed window fails every
    // remaining request in turn.
    while (!queue.in_flight && !queue.waiting.empty()) {
        Request request = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        HostWindow* window = queue.shell->find_window(queue.window_id);
        if (window == nullptr) {
            request.reply.error("The window is closed");
            continue;
        }
        if (!carry_out(queue, *window, request)) {
            queue.in_flight.emplace(std::move(request));
            // If the state already matches, finish_in_flight answers at once and continues the
            // queue itself, so this loop must return.
            if (gtk_window_is_maximized(window->window) == queue.expect_maximized) {
                finish_in_flight(queue); // already there (or the window system was quick)
                return;
            }
            // If the event never comes, the reply is sent after 1500 ms anyway, so the queue
            // cannot stall.
            queue.timeout = g_timeout_add(kStateChangeTimeoutMs, on_state_timeout, &queue);
        }
    }
}

void free_queue(gpointer data) {
    // Pending replies are dropped: their page is gone with the window.
    auto* queue = static_cast<FrameQueue*>(data);
    // The timeout is removed so its callback never receives the freed queue.
    if (queue->timeout != 0) {
        g_source_remove(queue->timeout);
    }
    destroy_glib_data<FrameQueue>(queue);
}

// Creates the queue lazily on the first command for a window and reuses it afterwards. The state
// handler runs after the default one, and the queue is freed through free_queue when the GtkWindow
// is finalised.
FrameQueue& frame_queue(Shell& shell, HostWindow& window) {
    constexpr const char* kKey = "wenlo-frame-queue";
    if (auto* queue = static_cast<FrameQueue*>(g_object_get_data(G_OBJECT(window.window), kKey))) {
        return *queue;
    }
    auto* queue = static_cast<FrameQueue*>(glib_data<FrameQueue>(&shell, window.id));
    queue->state_handler = g_signal_connect_after(window.window, "window-state-event",
                                                  G_CALLBACK(on_window_state), queue);
    g_object_set_data_full(G_OBJECT(window.window), kKey, queue, free_queue);
    return *queue;
}

} // namespace

void handle_window_command(Shell& shell, HostWindow& caller, const boost::json::value& args,
                           CommandReply reply) {
    // Malformed arguments are rejected before any check of the caller's identity or page.
    auto action = decode_window_args(args);
    if (!action) {
        reply.error(action.error);
        return;
    }
    // Both the window's label and its committed page's origin must qualify; a page that has
    // navigated away from the application origin is refused.
    if (!is_local_app_window_label(caller.label) ||
        !is_application_origin(Shell::current_uri(caller))) {
        reply.error(kFrameRefusal);
        return;
    }
    FrameQueue& queue = frame_queue(shell, caller);
    // Queued behind any earlier requests, so actions from one window take effect in the order they
    // arrived.
    queue.waiting.push_back(Request{*action.value, std::move(reply)});
    process(queue);
}

} // namespace wenlo::host
