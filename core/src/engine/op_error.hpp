#pragma once
// The coded refusal of an operation or a helper; the entry point turns it into
// {"error": {"code", "message", "field"?, "hint"?}}.

#include <optional>
#include <stdexcept>
#include <string>

namespace wenlo::engine {

class OpError : public std::runtime_error {
public:
    // Codes: invalid, forbidden, conflict, locked, not-found, duplicate-title.
    OpError(std::string code, const std::string& message, std::optional<std::string> field = {},
            std::optional<std::string> hint = {})
        : std::runtime_error(message), code_(std::move(code)), field_(std::move(field)),
          hint_(std::move(hint)) {}

    const std::string& code() const { return code_; }
    const std::optional<std::string>& field() const { return field_; }
    const std::optional<std::string>& hint() const { return hint_; }

private:
    std::string code_;
    std::optional<std::string> field_;
    std::optional<std::string> hint_;
};

inline OpError invalid(const std::string& message, std::optional<std::string> field = {}) {
    return OpError("invalid", message, std::move(field));
}

}  // namespace wenlo::engine
