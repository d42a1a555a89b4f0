#pragma once
// A core session: one live store, changed by `submit` or by `prepare` then `accept`/`discard`.

#include <string>

namespace wenlo::api {

class Session {
public:
    // The snapshot text of the last `prepare`, until `accept` or `discard`.
    const std::string& pendingText() const { return pendingText_; }

private:
    std::string pendingText_;
};

}  // namespace wenlo::api
