// The text parsers on realistic input: quick-add phrases (English and Slovenian), inline
// Markdown of a 1 MB note, and the link index over a generated vault. scripts/bench.sh runs
// it; core/bench/text_baselines.mjs compares the same inputs with chrono-node and markdown-it.
#include "store/store_state.hpp"
#include "text/inline_markdown.hpp"
#include "text/quick_add.hpp"
#include "views/link_index.hpp"
#include "views/quick_add_directory.hpp"

#include <benchmark/benchmark.h>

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

json::object record(const std::string& id, const std::string& type, const std::string& title,
                    int serial) {
    char created[32];
    std::snprintf(created, sizeof created, "2026-%02d-%02dT10:00:00", serial % 12 + 1,
                  serial % 28 + 1);
    return json::object{{"id", id},
                        {"type", type},
                        {"slug", id.substr(id.find(':') + 1)},
                        {"title", title},
                        {"aliases", json::array{}},
                        {"archived", nullptr},
                        {"created", created},
                        {"updated", created},
                        {"createdBy", "manual"},
                        {"updatedBy", "manual"}};
}

// A vault of a busy user: 500 people, 100 projects, 50 places, 500 topics, 5,000 notes whose
// texts mention them, and 3,000 todos.
store::StatePtr generatedVault() {
    std::vector<store::RecordPtr> records;
    std::vector<std::pair<std::string, store::BodyPtr>> bodies;
    const auto add = [&](json::object value) {
        records.push_back(store::makeRecord(std::move(value)));
    };
    for (int i = 0; i < 500; ++i) {
        json::object person =
            record("person:p" + std::to_string(i), "person", "Person " + std::to_string(i), i);
        person["handle"] = "person-" + std::to_string(i);
        add(std::move(person));
    }
    for (int i = 0; i < 100; ++i) {
        json::object project =
            record("project:r" + std::to_string(i), "project", "Project " + std::to_string(i), i);
        project["tag"] = "project-" + std::to_string(i);
        add(std::move(project));
    }
    for (int i = 0; i < 50; ++i) {
        json::object place =
            record("place:l" + std::to_string(i), "place", "Place " + std::to_string(i), i);
        place["tag"] = "place-" + std::to_string(i);
        add(std::move(place));
    }
    for (int i = 0; i < 500; ++i) {
        const std::string id = "topic:t" + std::to_string(i);
        add(record(id, "topic", "Topic " + std::to_string(i), i));
        bodies.emplace_back(id, store::makeBody("See [[Topic " + std::to_string((i + 1) % 500) +
                                                "]] and @person-" + std::to_string(i % 500) + "."));
    }
    const std::string paragraphs = readBenchFile("note_paragraphs.md");
    for (int i = 0; i < 5000; ++i) {
        const std::string id = "item:n" + std::to_string(i);
        json::object note = record(id, "item", "Note " + std::to_string(i), i);
        note["body"] = json::object{{"folder", "folder:notes-inbox"}};
        add(std::move(note));
        bodies.emplace_back(id, store::makeBody("# Note " + std::to_string(i) + "\nWith @person-" +
                                                std::to_string(i % 500) + " on #project-" +
                                                std::to_string(i % 100) + " about [[Topic " +
                                                std::to_string(i % 500) + "]].\n" + paragraphs));
    }
    for (int i = 0; i < 3000; ++i) {
        json::object todo = record(
            "item:d" + std::to_string(i), "item",
            "Call @person-" + std::to_string(i % 500) + " #place-" + std::to_string(i % 50), i);
        todo["task"] = json::object{{"status", "todo"}, {"done", nullptr}};
        add(std::move(todo));
    }
    return store::buildState(records, bodies, 1);
}

void quickAdd(benchmark::State& state, const std::string& corpusFile) {
    const std::vector<std::string> phrases = lines(readBenchFile(corpusFile));
    const views::StoreDirectory directory(generatedVault());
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

void BM_LinkIndexOfGeneratedVault(benchmark::State& state) {
    const store::StatePtr vault = generatedVault();
    for (auto _ : state) {
        benchmark::DoNotOptimize(views::buildLinkIndex(*vault));
    }
    state.counters["records"] = static_cast<double>(vault->recs.size());
}

} // namespace

BENCHMARK(BM_QuickAddEnglish)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuickAddSlovenian)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InlineMegabyteNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkIndexOfGeneratedVault)->Unit(benchmark::kMillisecond);
