// The core at the vault's limits (build/bench/vault.json, made by core/bench/vault/generate.mjs):
// open (parse + validate + build the state), and one submitted edit (execute + commit + the new
// snapshot text) of an item.rename and of a product.record.details.
#include "api/session.hpp"
#include "store/json.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <fstream>
#include <sstream>

namespace {

namespace json = boost::json;

const std::string& vaultText() {
    static const std::string text = [] {
        const char* path = std::getenv("WENLO_BENCH_VAULT");
        std::ifstream file(path ? path : "build/bench/vault.json", std::ios::binary);
        std::stringstream buffer;
        buffer << file.rdbuf();
        return buffer.str();
    }();
    return text;
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

wenlo::api::Session openVault() {
    wenlo::api::Session session;
    session.open(wenlo::store::parseJson(vaultText()), "journal");
    return session;
}

// One edit as the web content makes it: prepare (execute + commit + snapshot text), accept.
void submitEdit(wenlo::api::Session& session, const json::object& call) {
    auto outcome = session.prepare(call);
    if (!outcome.applied) {
        throw std::runtime_error(outcome.error->what());
    }
    session.makePendingText();
    benchmark::DoNotOptimize(session.pendingText().data());
    session.accept();
}

void BM_Open(benchmark::State& state) {
    if (vaultText().empty()) {
        state.SkipWithError("no vault: run node core/bench/vault/generate.mjs build/bench/vault.json");
        return;
    }
    for (auto _ : state) {
        wenlo::api::Session session = openVault();
        benchmark::DoNotOptimize(session.state());
    }
    state.counters["MB"] = double(vaultText().size()) / 1e6;
    state.counters["peakMiB"] = peakMiB();
}

void BM_SubmitRename(benchmark::State& state) {
    wenlo::api::Session session = openVault();
    int n = 0;
    for (auto _ : state) {
        json::object call{{"op", "item.rename"},
                          {"args", json::object{{"id", "todo:00042"}, {"title", "Renamed " + std::to_string(++n)}}}};
        submitEdit(session, call);
    }
    state.counters["textMB"] = double(wenlo::store::snapshotText(session.snapshot()).size()) / 1e6;
    state.counters["peakMiB"] = peakMiB();
}

void BM_SubmitDetails(benchmark::State& state) {
    wenlo::api::Session session = openVault();
    int n = 0;
    std::string base = R"({"date":"2026-10-19","mood":"Calm","tags":"tea","reflectionFeelings":"","reflectionAppreciation":"","reflectionNext":""})";
    for (auto _ : state) {
        json::object details{{"date", "2026-10-19"}, {"mood", "Calm"}, {"tags", "tea"},
                             {"reflectionFeelings", "Fine " + std::to_string(++n)},
                             {"reflectionAppreciation", ""}, {"reflectionNext", ""}};
        json::object call{{"op", "product.record.details"},
                          {"args", json::object{{"id", "note:00007"}, {"base", base}, {"details", details}}}};
        submitEdit(session, call);
        base = json::serialize(details);
    }
    state.counters["peakMiB"] = peakMiB();
}

}  // namespace

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SubmitRename)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SubmitDetails)->Unit(benchmark::kMillisecond)->Iterations(20);
