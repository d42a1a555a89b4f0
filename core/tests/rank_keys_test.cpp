// Hand-order keys: between two keys, several at once, default keys and validity.
#include "session_helpers.hpp"
#include "todos/rank_keys.hpp"

#include <optional>

namespace wenlo::todos {
namespace {

namespace json = boost::json;
using Key = std::optional<std::string>;

// Joins keys with single spaces; an empty list gives "" to match the n ≤ 0 cases.
std::string joined(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& key : keys) {
        out += (out.empty() ? "" : " ") + key;
    }
    return out;
}

// With no bounds the key is a0. With only a lower or only an upper bound, the key steps forward or
// back, as a0 gives a1 and a0 is preceded by Zz; "az" is followed by "b00". Between two close keys
// a fraction digit halfway between them is appended: a0 and a1 give a0V, then a0V and a1 give a0l.
// When a is at or after b, only a counts.
TEST(RankKeys, Between) {
    const std::string z27(27, 'z');
    const std::string smallest = "A" + std::string(26, '0');
    struct Case {
        Key a, b;
        std::string expected;
    } cases[] = {
        {{}, {}, "a0"},
        {"a0", {}, "a1"},
        {{}, "a0", "Zz"},
        {"a0", "a1", "a0V"},
        {"a0V", "a1", "a0l"},
        {"a0", "a0V", "a0G"},
        {"Zz", "a0", "ZzV"},
        {"Zz", "a01", "a0"},
        {{}, "a0V", "a0"},
        {{}, "b999", "b99"},
        {"az", {}, "b00"},
        {z27, {}, z27 + "V"},
        // before the integer after the smallest, and before the smallest with a fraction
        {{}, smallest.substr(0, 26) + "1", smallest + "V"},
        {{}, smallest + "1", smallest + "0V"},
        // a at or after b gives the key after a
        {"a1", "a0", "a2"},
        {"a0", "a0", "a1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rankBetween(c.a, c.b), c.expected)
            << c.a.value_or("-") << " " << c.b.value_or("-");
    }
}

// n ≤ 0 gives no keys. Between a0 and a1, n = 3 gives a0G, a0V and a0l: the middle key first, then
// keys on each side.
TEST(RankKeys, SeveralPutTheMiddleKeyAfterFloorOfHalfOfTheRest) {
    struct Case {
        Key a, b;
        long long n;
        const char* expected;
    } cases[] = {
        {{}, {}, 0, ""},
        {{}, {}, 1, "a0"},
        {{}, {}, 2, "a0 a1"},
        {{}, {}, 3, "Zz a0 a1"},
        {{}, {}, 4, "Zz a0 a1 a2"},
        {"a0", "a1", 0, ""},
        {"a0", "a1", 1, "a0V"},
        {"a0", "a1", 2, "a0V a0l"},
        {"a0", "a1", 3, "a0G a0V a0l"},
        {"a0", "a1", 4, "a0G a0V a0l a0t"},
        {"a0", {}, 3, "a0V a1 a2"},
        {{}, "a0", 3, "Zy Zz ZzV"},
        {"a0", "a1", -2, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(joined(rankKeysBetween(c.a, c.b, c.n)), c.expected)
            << c.a.value_or("-") << " " << c.b.value_or("-") << " " << c.n;
    }
    // A large batch must stay valid and strictly ascending under plain string comparison.
    std::vector<std::string> many = rankKeysBetween("a0", "a1", 1000);
    ASSERT_EQ(many.size(), 1000u);
    for (std::size_t i = 0; i < many.size(); ++i) {
        EXPECT_TRUE(isValidRank(many[i])) << many[i];
        EXPECT_TRUE(i == 0 || many[i - 1] < many[i]) << many[i - 1] << " " << many[i];
    }
}

// defaultRank builds "a0", then a 26-character field taken from the id after its prefix, padded
// with 0 or cut short, then V. The 30-character id in the third case is cut to its first 26
// characters.
TEST(RankKeys, DefaultKeysAndValidity) {
    struct Default {
        const char* id;
        const char* expected;
    } defaults[] = {
        {"todo:01hx9zk3", "a001hx9zk3000000000000000000V"},
        {"todo:Žan-01", "a00an00100000000000000000000V"},
        {"item:abcdefghijklmnopqrstuvwxyz0123", "a0abcdefghijklmnopqrstuvwxyzV"},
    };
    for (const auto& d : defaults) {
        EXPECT_EQ(defaultRank(d.id), d.expected) << d.id;
        EXPECT_TRUE(isValidRank(defaultRank(d.id))) << d.id;
    }
    // Validity as tested: the letter sets how many digits the integer part has ("a" takes one, so
    // "a00" is invalid), a fraction may not end in 0, the bare smallest integer is invalid, and
    // the whole key may be at most 64 characters (a0 plus 62 V is valid, one more is not).
    struct Validity {
        std::string key;
        bool valid;
    } keys[] = {
        {"a0", true},
        {"Zz", true},
        {"a0V", true},
        {"b00", true},
        {"", false},
        {"a", false},
        {"a00", false},
        {"0a", false},
        {"a0-", false},
        {"a0V0", false},
        {"A" + std::string(26, '0'), false},
        {"a0" + std::string(62, 'V'), true},
        {"a0" + std::string(63, 'V'), false},
    };
    for (const auto& k : keys) {
        EXPECT_EQ(isValidRank(k.key), k.valid) << k.key;
    }
}

// The core calls check their arguments: a valid bound key, text bounds, a whole number n, and at
// most 20000 keys at once. Exactly 20000 is accepted.
TEST(RankKeys, RefusesBadBoundsAndKeysTooLongToStore) {
    api::Session session = testing::openBaseline();
    struct Case {
        const char* method;
        const char* args;
        const char* message;
    } cases[] = {
        {"rankBetween", R"({"a": "a00"})", "Bad rank key a00"},
        {"rankBetween", R"({"b": 5})", "b must be text"},
        {"rankKeysBetween", R"({"a": "a0", "n": 20001})", "At most 20000 rank keys at once"},
        {"rankKeysBetween", R"({"n": "3"})", "n must be a number"},
        {"rankKeysBetween", R"({"n": 1.5})", "n must be a whole number"},
    };
    for (const auto& c : cases) {
        json::value answer = testing::callCore(session, c.method, std::string(c.args));
        ASSERT_TRUE(answer.is_object() && answer.as_object().contains("error")) << c.args;
        EXPECT_EQ(answer.at("error").at("message"), c.message) << c.args;
    }
    EXPECT_EQ(testing::callCore(session, "rankKeysBetween", R"({"a": "a0", "n": 20000})")
                  .as_array()
                  .size(),
              20000u);

    // Inserting again and again at one spot lengthens the key until it could not be stored:
    // then the insertion is refused instead.
    std::string low = "a0";
    std::string high = "a1";
    int inserted = 0;
    // Each key becomes the new upper bound, so the keys grow longer. The loop stops at the first
    // error answer and expects it to be the no-room message.
    for (;;) {
        json::value answer =
            testing::callCore(session, "rankBetween", json::object{{"a", low}, {"b", high}});
        if (answer.is_object()) {
            EXPECT_EQ(answer.at("error").at("message"), "No room for another rank here");
            break;
        }
        std::string key(answer.as_string());
        ASSERT_LE(key.size(), 64u);
        ASSERT_TRUE(low < key && key < high) << low << " " << key << " " << high;
        high = key;
        ++inserted;
    }
    // More than 300 insertions fit before the 64-character limit stops them, and the last key
    // accepted is exactly 64 characters long.
    EXPECT_GT(inserted, 300);
    EXPECT_EQ(high.size(), 64u);
}

} // namespace
} // namespace wenlo::todos
