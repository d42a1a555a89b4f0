/*
 * Tests the notification policy. Only the application origin is granted permission up front. A
 * notification is presented only when it comes from one of the host's own windows whose committed
 * page is on the application origin in its direct form.
 */
#include <gtest/gtest.h>

#include "lib/notifications.h"
#include "lib/origins.h"

namespace wenlo::host {
namespace {

TEST(Notifications, OnlyTheApplicationOriginIsGrantedUpFront) {
    // The granted URI is the direct-form application origin with a trailing slash, and it must not
    // also count as the asset origin.
    const std::string granted = notification_origin_uri();
    EXPECT_EQ(granted, "wenlo://localhost/");
    EXPECT_TRUE(is_application_origin(granted));
    EXPECT_FALSE(is_asset_origin(granted));
}

TEST(Notifications, PresentedOnlyFromOurWindowsShowingTheApplicationOrigin) {
    struct Case {
        bool own_window;
        const char* committed_uri;
        NotificationChoice choice;
    };
    // Scheme and host are compared without case, and a port does not matter.
    const Case cases[] = {
        {true, "wenlo://localhost/index.html#/todos/call", NotificationChoice::present},
        {true, "WENLO://LOCALHOST:1/index.html", NotificationChoice::present},
        // a view that is not one of our windows
        {false, "wenlo://localhost/index.html", NotificationChoice::close},
        // the asset origin, the web form (never granted) and other pages
        {true, "wenlo-asset://localhost/photo.png", NotificationChoice::close},
        {true, "http://wenlo.localhost/index.html", NotificationChoice::close},
        {true, "https://example.com/", NotificationChoice::close},
        {true, "blob:wenlo://localhost/0b5c", NotificationChoice::close},
        // before the first page
        {true, "", NotificationChoice::close},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(notification_choice(c.own_window, c.committed_uri), c.choice)
            << c.committed_uri << " own window: " << c.own_window;
    }
}

} // namespace
} // namespace wenlo::host
