// Which pages may show desktop notifications. Only the application origin in its direct form is
// granted permission up front (the asset origin never is), and a notification is shown only when
// it comes from one of our windows while that window shows a page of that origin.
#pragma once

#include <string>
#include <string_view>

namespace wenlo::host {

// The origin granted notification permission without asking: `wenlo://localhost/`.
std::string notification_origin_uri();

enum class NotificationChoice {
    present, // WebKit shows it through the desktop's notification service
    close,   // closed unseen
};

// `own_window`: the notification's view belongs to one of our windows; `committed_uri`: the URL
// of the page that window has committed to.
NotificationChoice notification_choice(bool own_window, std::string_view committed_uri);

} // namespace wenlo::host
