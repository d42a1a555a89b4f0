// The host's fixed configuration: everything here is decided at build time; the host
// reads nothing from disk or the environment to form it.
#pragma once

#include <string_view>

namespace wenlo::host {

struct AppConfig {
    std::string_view product_name;
    std::string_view version;
    std::string_view identifier;
    std::string_view entry_page;
    std::string_view content_policy;
    std::string_view development_address;
};

// The configuration of this build.
const AppConfig& app_config();

// Names that belong to our desktop shell.
inline constexpr std::string_view kAppScheme = "wenlo";         // wenlo://localhost/...
inline constexpr std::string_view kAssetScheme = "wenlo-asset"; // wenlo-asset://localhost/...
inline constexpr std::string_view kLocalHost = "localhost";
inline constexpr std::string_view kMessageHandlerName =
    "wenlo"; // window.webkit.messageHandlers.wenlo
inline constexpr std::string_view kBridgeGlobal = "__WENLO_BRIDGE__";
// The folder under the application's data folder that the asset scheme serves, read-only.
inline constexpr std::string_view kLocalFilesFolder = "local-files";

// Main and note windows share these.
inline constexpr int kWindowWidth = 1100;
inline constexpr int kWindowHeight = 760;
inline constexpr int kWindowMinWidth = 340;
inline constexpr int kWindowMinHeight = 520;
inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr int kMaxNoteWindows = 8;

} // namespace wenlo::host
