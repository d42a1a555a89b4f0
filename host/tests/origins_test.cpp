/*
 * Tests the URL classifiers. is_application_origin and is_asset_origin accept the direct
 * custom-scheme form on host localhost and the http or https web form on the matching .localhost
 * host. is_local_blob accepts blob URLs wrapping any application form. In the table, navigation is
 * allowed exactly for URLs one of those three accepts. The file also tests url_origin, which
 * splits out a lower-cased scheme and host, and direct_form, which rewrites a web form into the
 * direct form.
 */
#include <gtest/gtest.h>

#include "lib/origins.h"

namespace wenlo::host {
namespace {

// One row per URL, holding the expected answer of each of the four classifiers.
struct OriginCase {
    const char* url;
    bool application;
    bool asset;
    bool blob;
    bool navigation;
};

TEST(Origins, RecogniseTheThreeFormsAndRefuseTheRest) {
    // Hosts must match exactly. Longer hosts, subdomains, a bare localhost, an IP address and a
    // host written after userinfo are all refused, while userinfo before the right host is
    // ignored. A blob of the asset origin is not a local blob.
    const OriginCase cases[] = {
        // application origin, direct and web forms; ports and paths do not matter
        {"wenlo://localhost/index.html", true, false, false, true},
        {"wenlo://localhost:8080/x?y#z", true, false, false, true},
        {"WENLO://LOCALHOST/", true, false, false, true},
        {"http://wenlo.localhost/index.html", true, false, false, true},
        {"https://wenlo.localhost/", true, false, false, true},
        {"http://wenlo.localhost:4194/", true, false, false, true},
        {"https://user:pw@wenlo.localhost/", true, false, false, true},
        // asset origin, both forms
        {"wenlo-asset://localhost/photo.png", false, true, false, true},
        {"http://wenlo-asset.localhost/photo.png", false, true, false, true},
        {"https://wenlo-asset.localhost:1/photo.png", false, true, false, true},
        // local blobs in all three spellings
        {"blob:wenlo://localhost/8c1f4f5e-0000-4000-8000-000000000000", false, false, true, true},
        {"blob:http://wenlo.localhost/8c1f4f5e-0000-4000-8000-000000000000", false, false, true,
         true},
        {"blob:https://wenlo.localhost/8c1f4f5e-0000-4000-8000-000000000000", false, false, true,
         true},
        // everything else
        {"blob:https://example.com/8c1f4f5e", false, false, false, false},
        {"blob:wenlo-asset://localhost/8c1f4f5e", false, false, false, false},
        {"blob:wenlo://localhostevil/8c1f", false, false, false, false},
        {"blob:http://wenlo.localhost.evil.com/x", false, false, false, false},
        {"wenlo://example.com/index.html", false, false, false, false},
        {"wenlo://localhost.evil/index.html", false, false, false, false},
        {"wenlo-asset://other/photo.png", false, false, false, false},
        {"http://localhost/index.html", false, false, false, false},
        {"http://127.0.0.1:4194/index.html", false, false, false, false},
        {"https://example.com/", false, false, false, false},
        {"http://wenlo.localhost.example.com/", false, false, false, false},
        {"http://wenlo.localhost@example.com/", false, false, false, false},
        {"http://evil.wenlo.localhost/", false, false, false, false},
        {"ftp://wenlo.localhost/", false, false, false, false},
        {"file:///etc/passwd", false, false, false, false},
        {"file://localhost/etc/passwd", false, false, false, false},
        {"about:blank", false, false, false, false},
        {"data:text/html,<p>x</p>", false, false, false, false},
        {"javascript:alert(1)", false, false, false, false},
        {"wenlo:localhost/index.html", false, false, false, false},
        {"", false, false, false, false},
        {"index.html", false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_application_origin(c.url), c.application) << c.url;
        EXPECT_EQ(is_asset_origin(c.url), c.asset) << c.url;
        EXPECT_EQ(is_local_blob(c.url), c.blob) << c.url;
        EXPECT_EQ(is_navigation_allowed(c.url), c.navigation) << c.url;
    }
}

TEST(Origins, SplitSchemeAndHost) {
    // Scheme and host come back lower-cased, with userinfo and port dropped; an IPv6 host keeps
    // its brackets.
    auto origin = url_origin("HTTPS://User@Wenlo.LocalHost:443/path");
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->scheme, "https");
    EXPECT_EQ(origin->host, "wenlo.localhost");
    origin = url_origin("http://[::1]:8080/");
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->host, "[::1]");
    // A blob URL yields scheme blob and an empty host, so url_origin does not look at the wrapped
    // origin.
    origin = url_origin("blob:wenlo://localhost/x");
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->scheme, "blob");
    EXPECT_EQ(origin->host, "");
    // A relative path has no scheme, and a scheme starting with a digit is refused.
    EXPECT_FALSE(url_origin("/relative/path"));
    EXPECT_FALSE(url_origin("1http://x/"));
}

TEST(Origins, WebFormsMapToTheDirectForm) {
    // The query and fragment are kept and the port is dropped. A missing path becomes a single
    // slash, also when a query follows.
    EXPECT_EQ(direct_form("http://wenlo.localhost/index.html?a=1#b"),
              "wenlo://localhost/index.html?a=1#b");
    EXPECT_EQ(direct_form("https://wenlo.localhost:8443"), "wenlo://localhost/");
    EXPECT_EQ(direct_form("https://wenlo.localhost?x"), "wenlo://localhost/?x");
    EXPECT_EQ(direct_form("http://wenlo-asset.localhost/a/b.png"),
              "wenlo-asset://localhost/a/b.png");
    // Only web forms are rewritten: a URL already in direct form, a foreign host and a blob URL
    // give nothing.
    EXPECT_FALSE(direct_form("wenlo://localhost/index.html"));
    EXPECT_FALSE(direct_form("https://example.com/"));
    EXPECT_FALSE(direct_form("blob:http://wenlo.localhost/x"));
}

} // namespace
} // namespace wenlo::host
