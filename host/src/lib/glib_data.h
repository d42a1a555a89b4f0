// Handing C++ objects to GLib as callback data: GLib owns them until it calls the matching
// destroy function, which deletes them.
#pragma once

#include <glib.h>
#include <memory>
#include <utility>

namespace wenlo::host {

template <typename T, typename... Args> gpointer glib_data(Args&&... args) {
    return std::make_unique<T>(T{std::forward<Args>(args)...}).release();
}

template <typename T> void destroy_glib_data(gpointer data) {
    std::unique_ptr<T> owned(static_cast<T*>(data));
}

template <typename T> void destroy_glib_closure_data(gpointer data, GClosure*) {
    destroy_glib_data<T>(data);
}

} // namespace wenlo::host
