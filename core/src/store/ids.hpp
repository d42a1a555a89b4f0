#pragma once
// Record identifiers and generated tokens.

#include <cstdint>
#include <string>
#include <string_view>

namespace wenlo::store {

// A fresh 26-character token: the time in milliseconds in base 32 (10 digits) and 80 random bits.
std::string makeToken();
// A token for a given time and random bytes (10 of them).
std::string tokenOf(std::uint64_t millis, const std::uint8_t (&random)[10]);
// `<prefix>:<token>`.
std::string makeId(std::string_view prefix);

// Whether the text is a record id: ^[a-z]+:[^\s]{1,200}$.
bool isRecordId(std::string_view id);
// The record type an id belongs to: its prefix, with todo, event and note read as item.
std::string typeOfId(std::string_view id);
// Everything after the first colon.
std::string idTail(std::string_view id);

// The Git blob SHA-1 of a body text, in hexadecimal.
std::string bodyTag(std::string_view text);

}  // namespace wenlo::store
