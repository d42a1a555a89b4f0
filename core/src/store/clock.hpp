#pragma once
// The application clock: wall-clock time of the fixed zone Europe/Ljubljana, written without an
// offset, and date arithmetic on such times as if they were UTC.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wenlo::store {

// "YYYY-MM-DDTHH:MM:SS" of the zone's wall clock at an instant (milliseconds since the epoch).
std::string ljubljanaIso(double epochMillis);
// The wall clock now.
std::string nowIso();
// Milliseconds of a local date or date-time text counted as UTC; nullopt when it is not one.
std::optional<double> localMillis(std::string_view text);

}  // namespace wenlo::store
