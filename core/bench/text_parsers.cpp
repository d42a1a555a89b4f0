// The text parsers on realistic input: quick-add phrases (English and Slovenian) against the
// generated vault's people, projects and places, inline Markdown of a 1 MB note, and the link
// index of the generated vault. scripts/bench.sh runs it; core/bench/text_baselines.mjs compares
// the same phrases and note with chrono-node and markdown-it.
#include "api/entry_point.hpp"
#include "api/session.hpp"
#include "store/json.hpp"
#include "store/store_state.hpp"
#include "text/inline_markdown.hpp"
#include "text/quick_add.hpp"
#include "views/link_index.hpp"
#include "views/quick_add_directory.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

namespace json = boost::json;
using namespace wenlo;

std::string readBenchFile(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / name;
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("bench: cannot read " + path.string());
    }
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty()) {
            out.push_back(line);
        }
    }
    return out;
}

// The note the inline parser reads: the sample paragraphs repeated up to 1 MB.
std::string megabyteNote() {
    const std::string paragraphs = readBenchFile("note_paragraphs.md");
    std::string note;
    while (note.size() + paragraphs.size() <= (1 << 20)) {
        note += paragraphs;
    }
    return note;
}

// The vault at the system's limits that scripts/bench.sh generates (core/bench/vault/generate.mjs):
// its people, projects and places answer quick add, its texts make the link index.
std::optional<store::StatePtr> generatedVault() {
    static const std::optional<store::StatePtr> vault = []() -> std::optional<store::StatePtr> {
        const char* path = std::getenv("WENLO_BENCH_VAULT");
        std::ifstream file(path ? path : "build/bench/vault.json", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        std::optional<json::value> snapshot = store::parseJson(text.str());
        if (!snapshot) {
            return std::nullopt;
        }
        api::Session session;
        session.open(std::move(snapshot), "journal");
        return session.state();
    }();
    return vault;
}

constexpr const char* noVault =
    "no vault: run node core/bench/vault/generate.mjs build/bench/vault.json";

void quickAdd(benchmark::State& state, const std::string& corpusFile) {
    const std::vector<std::string> phrases = lines(readBenchFile(corpusFile));
    const std::optional<store::StatePtr> vault = generatedVault();
    if (!vault) {
        state.SkipWithError(noVault);
        return;
    }
    const views::StoreDirectory directory(*vault);
    for (auto _ : state) {
        for (const std::string& phrase : phrases) {
            benchmark::DoNotOptimize(text::parseQuick(phrase, "2026-03-04", &directory));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(phrases.size()));
}

void BM_QuickAddEnglish(benchmark::State& state) {
    quickAdd(state, "quick_add_phrases_en.txt");
}
void BM_QuickAddSlovenian(benchmark::State& state) {
    quickAdd(state, "quick_add_phrases_sl.txt");
}

void BM_InlineMegabyteNote(benchmark::State& state) {
    const std::string note = megabyteNote();
    for (auto _ : state) {
        benchmark::DoNotOptimize(text::parseInline(note));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(note.size()));
}

// The same note through the entry point, as the web content asks for it: the arguments' JSON
// read, the note parsed and the nodes written as JSON text.
void BM_InlineMegabyteNoteEntryPoint(benchmark::State& state) {
    const std::string args = json::serialize(json::object{{"text", megabyteNote()}});
    api::Session session;
    for (auto _ : state) {
        benchmark::DoNotOptimize(api::call(session, "inlineTokens", args));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(args.size()));
}

// The first index of a vault: every record's text scanned.
void BM_LinkIndexFirstBuild(benchmark::State& state) {
    const std::optional<store::StatePtr> vault = generatedVault();
    if (!vault) {
        state.SkipWithError(noVault);
        return;
    }
    for (auto _ : state) {
        std::size_t keys = 0;
        (*vault)->recs.forEach([&](const std::string&, const store::RecordPtr& record) {
            keys += views::referencesOfRecord(**vault, *record).size();
        });
        benchmark::DoNotOptimize(keys);
    }
    state.counters["records"] = static_cast<double>((*vault)->recs.size());
}

// The index of the state after one edit of a note: only that note's text is scanned again.
void BM_LinkIndexAfterAnEdit(benchmark::State& state) {
    const std::optional<store::StatePtr> vault = generatedVault();
    if (!vault) {
        state.SkipWithError(noVault);
        return;
    }
    views::buildLinkIndex(**vault);
    int edit = 0;
    for (auto _ : state) {
        store::Change change;
        change.kind = store::Change::Kind::Body;
        change.id = "note:00007";
        change.bodyAfter = store::makeBody("Edit " + std::to_string(++edit) + " with @person-7");
        const store::StatePtr next = store::applyChanges(**vault, {change});
        benchmark::DoNotOptimize(views::buildLinkIndex(*next));
    }
    state.counters["records"] = static_cast<double>((*vault)->recs.size());
}

} // namespace

BENCHMARK(BM_QuickAddEnglish)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuickAddSlovenian)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InlineMegabyteNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InlineMegabyteNoteEntryPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkIndexFirstBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkIndexAfterAnEdit)->Unit(benchmark::kMillisecond);
