/*
 * Decides whether a notification is shown from the committed URL's origin. It requires the direct
 * application scheme on localhost exactly, so the web form and the asset origin are closed.
 */
#include "lib/notifications.h"

#include "lib/config.h"
#include "lib/origins.h"

namespace wenlo::host {

std::string notification_origin_uri() {
    return std::string(kAppScheme) + "://" + std::string(kLocalHost) + "/";
}

NotificationChoice notification_choice(bool own_window, std::string_view committed_uri) {
    const auto origin = url_origin(committed_uri);
    const bool granted_origin =
        origin && origin->scheme == kAppScheme && origin->host == kLocalHost;
    return own_window && granted_origin ? NotificationChoice::present : NotificationChoice::close;
}

} // namespace wenlo::host
