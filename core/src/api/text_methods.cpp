// The text parsers and formats by their own names: money, dates, quick add, inline Markdown and
// references. Offsets in results and arguments count UTF-16 code units, as the web platform does.
#include "api/args.hpp"
#include "api/inline_json.hpp"
#include "api/method_table.hpp"
#include "engine/op_error.hpp"
#include "store/json.hpp"
#include "text/date_formats.hpp"
#include "text/date_parsing.hpp"
#include "text/dates.hpp"
#include "text/inline_markdown.hpp"
#include "text/link_address.hpp"
#include "text/money.hpp"
#include "text/quick_add.hpp"
#include "text/references.hpp"
#include "text/utf16_offsets.hpp"

#include <cmath>

namespace wenlo::api {
namespace {

namespace json = boost::json;

// Whole numbers up to this size are read as arguments (beyond it days and minutes mean nothing).
constexpr double largestWhole = 1e15;

// Turns an optional text into a JSON string, or into JSON null when it is empty. This lets each
// date method answer null when its helper finds no result, instead of throwing.
json::value orNull(const std::optional<std::string>& text) {
    return text ? json::value(*text) : json::value(nullptr);
}

std::int64_t wholeArg(const Args& args, std::string_view name) {
    const double value = numberArg(args, name);
    if (!std::isfinite(value) || std::floor(value) != value || std::fabs(value) > largestWhole) {
        throw engine::invalid(std::string(name) + " must be a whole number", std::string(name));
    }
    return static_cast<std::int64_t>(value);
}

// Only NaN and the infinities are rejected, so fractions pass through. For example, cents 12.5 or
// minutes 90.25 reach the text helpers unchanged.
double finiteArg(const Args& args, std::string_view name) {
    const double value = numberArg(args, name);
    if (!std::isfinite(value)) {
        throw engine::invalid(std::string(name) + " must be a number", std::string(name));
    }
    return value;
}

// Never throws. A missing member, a non-boolean value such as the string "true" or the number 1,
// and false all read as false.
bool flagArg(const Args& args, std::string_view name) {
    const json::value* value = store::member(args, name);
    return value && value->is_bool() && value->get_bool();
}

// Unlike the text helpers, which answer null for a bad day, this throws. It is used for the days a
// method cannot work without, such as today in parseDay and parseMonth.
std::string dayArg(const Args& args, std::string_view name) {
    std::string day = textArg(args, name);
    if (!text::isValidDay(day)) {
        throw engine::invalid(std::string(name) + " must be a date like 2026-03-04",
                              std::string(name));
    }
    return day;
}

// Each reference start and end is a position in source, and it is turned into a UTF-16 offset
// through one Utf16Offsets built over that same text. So source must be exactly the text the
// references were scanned from, and it must stay alive while offsets is used.
json::value referencesJson(std::string_view source,
                           const std::vector<text::Reference>& references) {
    text::Utf16Offsets offsets(source);
    json::array out;
    out.reserve(references.size());
    for (const text::Reference& reference : references) {
        json::object item{{"kind", text::referenceKindName(reference.kind)},
                          {"raw", reference.raw},
                          {"key", reference.key},
                          {"target", reference.target},
                          {"start", offsets.of(reference.start)},
                          {"end", offsets.of(reference.end)}};
        // A reference without a label gets no label member at all, rather than a null one.
        if (reference.label) {
            item["label"] = *reference.label;
        }
        out.push_back(std::move(item));
    }
    return out;
}

// Registers parseMoney, moneyText and numberText on the table.
void registerMoney(MethodTable& table) {
    table.add("parseMoney", "{text} (text or a number of euros) -> cents or null",
              [](Session&, const Args& args) -> json::value {
                  // The text argument may be a JSON number or a string.
                  const json::value& input = valueArg(args, "text");
                  std::optional<std::int64_t> cents;
                  // A number is tried first and goes to the numeric overload. Only a non-number
                  // string reaches the text parser. Booleans, null, arrays and objects throw.
                  if (const std::optional<double> euros = store::numberOf(input)) {
                      cents = text::parseMoney(*euros);
                  } else if (input.is_string()) {
                      cents = text::parseMoney(std::string_view(input.get_string()));
                  } else {
                      throw engine::invalid("text must be text or a number", "text");
                  }
                  // When the parser rejects the input, the answer is null rather than an error.
                  return cents ? json::value(*cents) : json::value(nullptr);
              });
    table.add("moneyText", "{cents, whole?, sign?, noSymbol?} -> \"1.234,56 €\"",
              [](Session&, const Args& args) -> json::value {
                  // The three options are built in the order whole, sign, noSymbol. Each is read
                  // with flagArg, so an absent flag means off.
                  return json::value(text::moneyText(
                      finiteArg(args, "cents"),
                      {flagArg(args, "whole"), flagArg(args, "sign"), flagArg(args, "noSymbol")}));
              });
    table.add("numberText", "{value, decimals?} -> \"1.234,5\"",
              [](Session&, const Args& args) -> json::value {
                  // decimals is optional.
                  const std::optional<double> decimals = optionalNumberArg(args, "decimals");
                  // When decimals is missing or not finite, the count is 0. Otherwise it is
                  // clamped to 0..20 and then truncated by the int conversion. For example, 2.7
                  // gives 2, -3 gives 0 and 50 gives 20.
                  const int places = decimals && std::isfinite(*decimals)
                                         ? int(std::clamp(*decimals, 0.0, 20.0))
                                         : 0;
                  return json::value(text::numberText(finiteArg(args, "value"), places));
              });
}

// Registers the day and time arithmetic helpers. Apart from makeDay and timeOf, these answer null
// when the helper finds no result.
void registerDateHelpers(MethodTable& table) {
    table.add("makeDay", "{year, month, day} -> YYYY-MM-DD",
              [](Session&, const Args& args) -> json::value {
                  // Each part must first be a whole number, so 2026.5 throws before the range
                  // check.
                  const auto year = wholeArg(args, "year");
                  const auto month = wholeArg(args, "month");
                  const auto day = wholeArg(args, "day");
                  // This only bounds the sizes before they are narrowed to int: year 0..9999,
                  // month and day 0..99. Whether a value such as month 13 or day 31 of February is
                  // accepted is left to makeDay. Every failure here is reported against year.
                  if (year < 0 || year > 9999 || month < 0 || month > 99 || day < 0 || day > 99) {
                      throw engine::invalid("Enter a year, month and day", "year");
                  }
                  return json::value(text::makeDay(int(year), int(month), int(day)));
              });
    table.add("toMillis", "{value} (day or date-time) -> milliseconds or null",
              [](Session&, const Args& args) -> json::value {
                  // A value that is neither a day nor a date-time gives null, not an error.
                  const auto millis = text::toMillis(textArg(args, "value"));
                  return millis ? json::value(*millis) : json::value(nullptr);
              });
    table.add("fromMillis", "{millis} -> YYYY-MM-DDTHH:MM:SS or null",
              [](Session&, const Args& args) -> json::value {
                  // millis must be a whole number up to 1e15 in size, or the call throws before
                  // fromMillis runs.
                  return orNull(text::fromMillis(wholeArg(args, "millis")));
              });
    table.add("isValidDay", "{value} -> whether it is a real YYYY-MM-DD date",
              [](Session&, const Args& args) -> json::value {
                  return json::value(text::isValidDay(textArg(args, "value")));
              });
    table.add("addDays", "{value, days} -> YYYY-MM-DD or null",
              [](Session&, const Args& args) -> json::value {
                  // days must be whole, while a malformed value only leads to null through orNull.
                  return orNull(text::addDays(textArg(args, "value"), wholeArg(args, "days")));
              });
    table.add("addMinutes", "{value, minutes} -> YYYY-MM-DDTHH:MM:SS or null",
              [](Session&, const Args& args) -> json::value {
                  return orNull(
                      text::addMinutes(textArg(args, "value"), wholeArg(args, "minutes")));
              });
    table.add("daysBetween", "{from, to} -> whole days or null",
              [](Session&, const Args& args) -> json::value {
                  const auto days = text::daysBetween(textArg(args, "from"), textArg(args, "to"));
                  return days ? json::value(*days) : json::value(nullptr);
              });
    table.add("weekday", "{day} -> 0 (Sunday) to 6 (Saturday) or null",
              [](Session&, const Args& args) -> json::value {
                  const auto weekday = text::weekday(textArg(args, "day"));
                  return weekday ? json::value(*weekday) : json::value(nullptr);
              });
    table.add("weekStart", "{day} -> the Monday on or before it, or null",
              [](Session&, const Args& args) -> json::value {
                  return orNull(text::weekStart(textArg(args, "day")));
              });
    table.add("monthStart", "{day} -> the first of its month, or null",
              [](Session&, const Args& args) -> json::value {
                  return orNull(text::monthStart(textArg(args, "day")));
              });
    table.add("addMonths", "{day, months} -> the same day of month (clamped) or null",
              [](Session&, const Args& args) -> json::value {
                  // months is whole and may be negative. The clamping of the day of month happens
                  // inside addMonths.
                  return orNull(text::addMonths(textArg(args, "day"), wholeArg(args, "months")));
              });
    table.add("minutesOf", "{time} (HH:MM) -> minutes since midnight or null",
              [](Session&, const Args& args) -> json::value {
                  const auto minutes = text::minutesOf(textArg(args, "time"));
                  return minutes ? json::value(*minutes) : json::value(nullptr);
              });
    // minutes only has to be finite, so fractional or out-of-day values are passed on to timeOf as
    // they are.
    table.add("timeOf", "{minutes} -> HH:MM", [](Session&, const Args& args) -> json::value {
        return json::value(text::timeOf(finiteArg(args, "minutes")));
    });
}

// Registers the display formats of days, months and ranges. The reference, where given, is the day
// the output is judged against.
void registerDateFormats(MethodTable& table) {
    table.add("shortDate", "{day, reference?} -> \"3. 2.\" or \"3. 2. 2027\"",
              [](Session&, const Args& args) -> json::value {
                  // reference is optional here and passed on as is, whereas relativeShort,
                  // dayLabel and monthLabel require it.
                  const auto reference = optionalTextArg(args, "reference");
                  return orNull(text::shortDate(textArg(args, "day"), reference));
              });
    table.add("weekdayDate", "{day, reference?} -> \"Tue 3. 2.\"",
              [](Session&, const Args& args) -> json::value {
                  const auto reference = optionalTextArg(args, "reference");
                  return orNull(text::weekdayDate(textArg(args, "day"), reference));
              });
    table.add("relativeShort", "{day, reference} -> \"today\", \"Mon\" or \"3. 2.\"",
              [](Session&, const Args& args) -> json::value {
                  return orNull(
                      text::relativeShort(textArg(args, "day"), textArg(args, "reference")));
              });
    table.add("dayLabel", "{day?, time?, reference} -> \"Today 17:00\", \"Fri\", \"Tue 3. 2.\"",
              [](Session&, const Args& args) -> json::value {
                  // day and time are both optional. The two owned strings stay alive for the whole
                  // call, so the views made from them below remain valid while dayLabel runs.
                  const auto day = optionalTextArg(args, "day");
                  const auto time = optionalTextArg(args, "time");
                  const std::optional<std::string_view> dayView =
                      day ? std::optional<std::string_view>(*day) : std::nullopt;
                  const std::optional<std::string_view> timeView =
                      time ? std::optional<std::string_view>(*time) : std::nullopt;
                  return orNull(text::dayLabel(dayView, timeView, textArg(args, "reference")));
              });
    table.add("monthLabel", "{month, reference} -> \"Feb\" or \"Feb 2027\"",
              [](Session&, const Args& args) -> json::value {
                  return orNull(
                      text::monthLabel(textArg(args, "month"), textArg(args, "reference")));
              });
    table.add("dayAndMonth", "{day} -> \"Tue 3 Feb\"",
              [](Session&, const Args& args) -> json::value {
                  return orNull(text::dayAndMonth(textArg(args, "day")));
              });
    table.add("longDate", "{day} -> \"Tuesday, 3 February 2027\"",
              [](Session&, const Args& args) -> json::value {
                  return orNull(text::longDate(textArg(args, "day")));
              });
    table.add("dayRange", "{from, to, reference?} -> \"3.–5. 2.\"",
              [](Session&, const Args& args) -> json::value {
                  const auto reference = optionalTextArg(args, "reference");
                  return orNull(
                      text::dayRange(textArg(args, "from"), textArg(args, "to"), reference));
              });
}

// Registers the parsers that turn typed words into days, months, times and durations.
void registerDateParsing(MethodTable& table) {
    table.add("parseDay", "{text, today, near?} -> YYYY-MM-DD or null",
              [](Session&, const Args& args) -> json::value {
                  // today is checked with dayArg before any parsing, so a bad today throws while a
                  // text that cannot be read only gives null.
                  const std::string today = dayArg(args, "today");
                  // near is optional and is passed to parseDay unchecked.
                  const auto near = optionalTextArg(args, "near");
                  return orNull(text::parseDay(textArg(args, "text"), today, near));
              });
    table.add("parseMonth", "{text, today} -> YYYY-MM or null",
              [](Session&, const Args& args) -> json::value {
                  return orNull(text::parseMonth(textArg(args, "text"), dayArg(args, "today")));
              });
    table.add("parseTime", "{text} -> HH:MM or null",
              [](Session&, const Args& args) -> json::value {
                  return orNull(text::parseTime(textArg(args, "text")));
              });
    table.add("parseAmountOfTime", "{text} (\"1,5 h\", \"90min\", \"2 days\") -> minutes or null",
              [](Session&, const Args& args) -> json::value {
                  // The words point into the text, so the text must outlive them.
                  const std::string phrase = textArg(args, "text");
                  // The phrase may hold one word, such as "90min", or two, such as "1,5 h" or "2
                  // days".
                  const std::vector<text::Word> words = text::splitWords(phrase);
                  // An empty phrase or one with three or more words is not an amount of time, so
                  // the answer is null.
                  if (words.empty() || words.size() > 2) {
                      return nullptr;
                  }
                  // With only one word, the second is passed as an empty view.
                  const auto amount = text::parseAmountOfTime(
                      words[0].text, words.size() == 2 ? words[1].text : std::string_view());
                  // amount->words counts the words the parser used. The answer needs every word to
                  // be used. For example, if only the "1,5" of "1,5 xyz" is read, words is 1
                  // against 2 and the answer is null.
                  if (!amount || amount->words != int(words.size())) {
                      return nullptr;
                  }
                  return json::value(amount->minutes);
              });
    table.add("parseHours", "{text} (\"1,5\", \"90 min\") -> hours or null",
              [](Session&, const Args& args) -> json::value {
                  const auto hours = text::parseHours(textArg(args, "text"));
                  return hours ? json::value(*hours) : json::value(nullptr);
              });
}

// Registers the inline Markdown methods together with link address and reference scanning.
void registerInline(MethodTable& table) {
    table.add("inlineTokens", "{text} -> inline nodes [{t, v | c | href | target | …}]",
              [](Session&, const Args& args) -> Answer {
                  // This lambda returns Answer, built by inlineNodesJson, while its neighbours
                  // return plain JSON values.
                  return inlineNodesJson(text::parseInline(textArg(args, "text")));
              });
    table.add("inlinePlainText", "{text} -> the words of the inline text without markup",
              [](Session&, const Args& args) -> json::value {
                  // The text is parsed into nodes first, and plainText then drops the markup from
                  // those nodes.
                  return json::value(text::plainText(text::parseInline(textArg(args, "text"))));
              });
    table.add("linkAddress", "{address} -> {href, external} or null",
              [](Session&, const Args& args) -> json::value {
                  const auto address = text::linkAddress(textArg(args, "address"));
                  // An address that linkAddress rejects gives null, not an error.
                  if (!address) {
                      return nullptr;
                  }
                  return json::object{{"href", address->href}, {"external", address->external}};
              });
    table.add("scanReferences", "{text} -> [{kind, raw, key, target, start, end, label?}]",
              [](Session&, const Args& args) -> json::value {
                  // The text is held in a named string so that scanning and the offset conversion
                  // in referencesJson both read the same characters.
                  const std::string source = textArg(args, "text");
                  return referencesJson(source, text::scanReferences(source));
              });
    table.add("rewriteToken", "{text, kind (mention|tag), old, new} -> text",
              [](Session&, const Args& args) -> json::value {
                  const std::string kind = textArg(args, "kind");
                  // kind is checked before text, old and new are read, so a bad kind is reported
                  // first.
                  if (kind != "mention" && kind != "tag") {
                      throw engine::invalid("kind must be mention or tag", "kind");
                  }
                  return json::value(text::rewriteToken(
                      textArg(args, "text"), kind, textArg(args, "old"), textArg(args, "new")));
              });
}

// Registers the edits the quick-add field makes to its own text: linking a suggested word and
// unquoting a chip.
void registerQuickAddEdits(MethodTable& table) {
    table.add("acceptSuggestion",
              "{text, suggestion} -> the text with the suggestion's word linked",
              [](Session&, const Args& args) -> json::value {
                  const std::string source = textArg(args, "text");
                  // The suggestion object must carry insert as text, plus start and end as offsets
                  // into source.
                  const json::object& suggestion = objectArg(args, "suggestion");
                  const json::string* insert = store::stringMember(suggestion, "insert");
                  if (!insert) {
                      throw engine::invalid("suggestion.insert must be text", "suggestion");
                  }
                  // Both offsets are read from the suggestion against source, with source given to
                  // offsetArg.
                  const std::size_t start = offsetArg(suggestion, "start", source);
                  const std::size_t end = offsetArg(suggestion, "end", source);
                  // When replaceRange gives no result, the answer is null.
                  return orNull(text::replaceRange(source, start, end, std::string_view(*insert)));
              });
    table.add("unparse", "{text, chip} -> the text with the chip's words in double quotes",
              [](Session&, const Args& args) -> json::value {
                  const std::string source = textArg(args, "text");
                  const json::object& chip = objectArg(args, "chip");
                  // start and end come from the chip and are read against source, in the same way
                  // as for acceptSuggestion.
                  const std::size_t start = offsetArg(chip, "start", source);
                  const std::size_t end = offsetArg(chip, "end", source);
                  // A reversed range is rejected here, because end - start would wrap around as an
                  // unsigned value in the substr below.
                  if (start > end) {
                      throw engine::invalid("start is not a position in the text", "start");
                  }
                  // Only start, end and raw are filled in. Every other chip field keeps its
                  // default, and unparse receives just the covered span of source.
                  text::QuickChip covered;
                  covered.start = start;
                  covered.end = end;
                  // raw is the text between the two offsets. For example, start 4 and end 9 take 5
                  // characters from position 4.
                  covered.raw = source.substr(start, end - start);
                  return orNull(text::unparse(source, covered));
              });
}

} // namespace

// The methods that read the live store (text_store_methods.cpp).
void registerTextStoreMethods(MethodTable& table);

// Fills the table with every text method. The store-backed methods are added last and are defined
// in text_store_methods.cpp.
void registerTextMethods(MethodTable& table) {
    registerMoney(table);
    registerDateHelpers(table);
    registerDateFormats(table);
    registerDateParsing(table);
    registerInline(table);
    registerQuickAddEdits(table);
    registerTextStoreMethods(table);
}

} // namespace wenlo::api
