// Search at the vault's limits (build/bench/vault.json, made by core/bench/vault/generate.mjs):
// the command palette's rows for every keystroke of typed phrases, again after one body.set, the
// first index build, and the sidebar's list per keystroke. Each phrase is typed one character at
// a time; the counters give the mean and the slowest keystroke in processor time of this thread,
// which other programs on a shared machine do not inflate.
#include "api/entry_point.hpp"
#include "api/session.hpp"
#include "store/json.hpp"
#include "support/bench_vault.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace {

namespace json = boost::json;

// One session shared by every benchmark in this file, opened from benchVaultText on the first
// call. Because it is static, body.set edits accepted by the AfterBodySet runs stay in it for the
// benchmarks that run later.
wenlo::api::Session& openedVault() {
    static wenlo::api::Session session = [] {
        wenlo::api::Session opened;
        opened.open(wenlo::store::parseJson(benchVaultText()), "journal");
        return opened;
    }();
    return session;
}

// Each entry is a label and a phrase, and state.range(0) indexes it. DenseRange(0, 5) below must
// match these six entries, so a new phrase needs a wider range.
const std::vector<std::pair<std::string, std::string>> kPhrases = {
    {"title", "Note 4217 garden"},
    {"body words", "violin harbor"},
    {"two characters", "ga"},
    {"person", "@person-7"},
    {"create", "entry: Trip to the lake"},
    {"Slovenian word", "čebelnjak"},
};

// Only the query changes per keystroke; scope, day, recent items, usage counts and commands stay
// fixed so every call differs just by the typed prefix.
std::string paletteArgs(const std::string& query) {
    return json::serialize(json::object{
        {"query", query},
        {"scope", "all"},
        {"today", "2026-10-19"},
        {"recent", json::array{"note:00001", "note:00002"}},
        {"usage", json::object{{"note:00001", 3}}},
        {"commands", json::array{json::object{{"id", "files"}, {"label", "Show entries"}},
                                 json::object{{"id", "sidebar"}, {"label", "Hide sidebar"}}}}});
}

std::string sidebarArgs(const std::string& query) {
    return json::serialize(json::object{
        {"mode", "files"}, {"query", query}, {"sort", "title"}, {"today", "2026-10-19"}});
}

// Each prefix of the phrase, by whole characters.
std::vector<std::string> keystrokes(const std::string& phrase) {
    std::vector<std::string> typed;
    for (std::size_t at = 1; at <= phrase.size(); ++at) {
        // A byte whose top two bits are 10 continues a UTF-8 character, so prefixes end only
        // before a new character or at the end. For example, "čebelnjak" is 10 bytes but gives 9
        // prefixes, since "č" takes two bytes.
        if (at == phrase.size() || (std::uint8_t(phrase[at]) & 0xC0) != 0x80) {
            typed.push_back(phrase.substr(0, at));
        }
    }
    return typed;
}

// Processor time of the calling thread in milliseconds, so time spent waiting or in other
// processes is not counted.
double threadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void typePhrase(benchmark::State& state, const std::string& method,
                std::string (*args)(const std::string&), bool afterEdit) {
    wenlo::api::Session& session = openedVault();
    const std::string& phrase = kPhrases[std::size_t(state.range(0))].second;
    state.SetLabel(kPhrases[std::size_t(state.range(0))].first);
    // This call runs before the loop, so building the index is neither timed nor counted in the
    // keystroke figures.
    benchmark::DoNotOptimize(wenlo::api::call(session, method, args("x")).data()); // index made
    double slowest = 0;
    double total = 0;
    std::size_t keys = 0;
    int edits = 0;
    for (auto _ : state) {
        if (afterEdit) {
            state.PauseTiming();
            // The entry's current etag is passed as base so the body.set targets the current
            // version. prepare and accept commit it with timing paused, so only the keystrokes
            // after a change are measured.
            std::string entry = wenlo::api::call(session, "journal.entry", R"({"id":"note:00007"})");
            std::string etag(json::parse(entry).at("etag").as_string());
            json::object call{{"op", "body.set"},
                              {"args", json::object{{"id", "note:00007"},
                                                    {"body", "Edited " + std::to_string(++edits)},
                                                    {"base", etag}}}};
            auto outcome = session.prepare(call);
            session.accept();
            state.ResumeTiming();
        }
        // Each keystroke is timed on its own with threadMs, apart from the benchmark's timer.
        // slowest and total accumulate over all iterations.
        for (const auto& typed : keystrokes(phrase)) {
            double start = threadMs();
            std::string answer = wenlo::api::call(session, method, args(typed));
            double ms = threadMs() - start;
            benchmark::DoNotOptimize(answer.data());
            slowest = std::max(slowest, ms);
            total += ms;
            ++keys;
        }
    }
    // The mean is taken over every keystroke of every iteration; "ga" with Iterations(3) gives 6
    // keystrokes.
    state.counters["key_mean_ms"] = total / double(keys);
    state.counters["key_max_ms"] = slowest;
}

void BM_PaletteKeystrokes(benchmark::State& state) {
    typePhrase(state, "palette.results", paletteArgs, false);
}

void BM_PaletteKeystrokesAfterBodySet(benchmark::State& state) {
    typePhrase(state, "palette.results", paletteArgs, true);
}

void BM_SidebarKeystrokes(benchmark::State& state) {
    typePhrase(state, "journal.sidebar", sidebarArgs, false);
}

// The first palette query after opening: the whole index is made.
void BM_FirstIndexBuild(benchmark::State& state) {
    // A new session is opened each iteration with timing paused, so the timed palette call always
    // builds the index from nothing.
    for (auto _ : state) {
        state.PauseTiming();
        wenlo::api::Session session;
        session.open(wenlo::store::parseJson(benchVaultText()), "journal");
        state.ResumeTiming();
        std::string answer = wenlo::api::call(session, "palette.results", paletteArgs("ga"));
        benchmark::DoNotOptimize(answer.data());
    }
}

} // namespace

BENCHMARK(BM_FirstIndexBuild)->Unit(benchmark::kMillisecond)->Iterations(2);
// DenseRange runs each of the six phrases as its own benchmark, and Iterations(3) types each
// phrase three times.
BENCHMARK(BM_PaletteKeystrokes)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaletteKeystrokesAfterBodySet)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SidebarKeystrokes)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);
