// The core at the vault's limits (build/bench/vault.json, made by core/bench/vault/generate.mjs):
// open (parse + validate + build the state), and one submitted edit (execute + commit + the new
// snapshot text) of an item.rename, a product.record.details, the notes tree's operations and the
// todos' operations (those as a multiple of a rename in the same run); the notes tree's and the
// todos' queries through the entry point, each asked first after a commit; one check of the
// reminder watcher.
#include "api/entry_point.hpp"
#include "api/session.hpp"
#include "store/json.hpp"
#include "support/bench_vault.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

namespace json = boost::json;

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

wenlo::api::Session openVault() {
    wenlo::api::Session session;
    session.open(wenlo::store::parseJson(benchVaultText()), "journal");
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

// The edit every other one is measured against: a todo's title changed.
json::object renameCall(int n) {
    return json::object{{"op", "item.rename"},
                        {"args", json::object{{"id", "todo:00042"}, {"title", "Renamed " + std::to_string(n)}}}};
}

void BM_Open(benchmark::State& state) {
    if (benchVaultText().empty()) {
        state.SkipWithError("no vault: run node core/bench/vault/generate.mjs build/bench/vault.json");
        return;
    }
    for (auto _ : state) {
        wenlo::api::Session session = openVault();
        benchmark::DoNotOptimize(session.state());
    }
    state.counters["MB"] = double(benchVaultText().size()) / 1e6;
    state.counters["peakMiB"] = peakMiB();
}

void BM_SubmitRename(benchmark::State& state) {
    wenlo::api::Session session = openVault();
    int n = 0;
    for (auto _ : state) {
        submitEdit(session, renameCall(++n));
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

void BM_SubmitPageCreate(benchmark::State& state) {
    wenlo::api::Session session = openVault();
    int n = 0;
    for (auto _ : state) {
        // The vault is full: each created page is deleted again, outside the timing.
        std::string id = "note:created-" + std::to_string(++n);
        json::object call{{"op", "page.create"},
                          {"args", json::object{{"id", id}, {"type", "note"}, {"title", "Created " + std::to_string(n)}}}};
        submitEdit(session, call);
        state.PauseTiming();
        submitEdit(session, json::object{{"op", "delete"}, {"args", json::object{{"id", id}}}});
        state.ResumeTiming();
    }
    state.counters["peakMiB"] = peakMiB();
}

// Drags a note of the folder holding 3,000 notes to its end.
void BM_SubmitTreePlace(benchmark::State& state) {
    wenlo::api::Session session = openVault();
    int n = 0;
    for (auto _ : state) {
        char id[16];
        std::snprintf(id, sizeof id, "note:%05d", n++ % 3000);
        json::object call{{"op", "kelda.tree.place"},
                          {"args", json::object{{"id", id}, {"folder", "folder:n00000"}}}};
        submitEdit(session, call);
    }
}

// Renames @person-7, whom 1,000 texts mention, and back.
void BM_SubmitKeyChange(benchmark::State& state) {
    wenlo::api::Session session = openVault();
    int n = 0;
    for (auto _ : state) {
        json::object call{{"op", "key.change"},
                          {"args", json::object{{"id", "person:00007"}, {"key", n++ % 2 ? "person-7" : "person-7b"}}}};
        submitEdit(session, call);
    }
}

// A query of the notes tree as the page asks it, the first time after a commit.
void queryAfterCommit(benchmark::State& state, std::string_view method, std::string_view args) {
    wenlo::api::Session session = openVault();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        submitEdit(session, renameCall(++n));
        state.ResumeTiming();
        std::string answer = wenlo::api::call(session, method, args);
        if (answer.starts_with(R"({"error")")) {
            state.SkipWithError(answer.c_str());
            return;
        }
        benchmark::DoNotOptimize(answer.data());
    }
}

void BM_FoldersList(benchmark::State& state) {
    queryAfterCommit(state, "folders.list", R"({"tree":"notes"})");
}

void BM_FoldersChildrenOf3000(benchmark::State& state) {
    queryAfterCommit(state, "folders.children", R"({"id":"folder:n00000"})");
}

void BM_FoldersMoveTargets(benchmark::State& state) {
    queryAfterCommit(state, "folders.moveTargets", R"({"ids":["note:00001"]})");
}

// Submits `edit(n)` in each iteration beside an item.rename, and reports its time as a multiple
// of the rename's (xRename); `cleanUp(n)` runs after each edit, outside the timing.
template <class Edit, class CleanUp>
void besideRename(benchmark::State& state, wenlo::api::Session& session, Edit&& edit, CleanUp&& cleanUp) {
    using Clock = std::chrono::steady_clock;
    Clock::duration editTime{}, renameTime{};
    // The session's first snapshot text serialises every record once: made before the timing.
    submitEdit(session, renameCall(0));
    int n = 0;
    for (auto _ : state) {
        ++n;
        state.PauseTiming();
        auto start = Clock::now();
        submitEdit(session, renameCall(n));
        renameTime += Clock::now() - start;
        state.ResumeTiming();
        start = Clock::now();
        submitEdit(session, edit(n));
        editTime += Clock::now() - start;
        state.PauseTiming();
        cleanUp(n);
        state.ResumeTiming();
    }
    state.counters["xRename"] = double(editTime.count()) / double(renameTime.count());
}

template <class Edit> void besideRename(benchmark::State& state, wenlo::api::Session& session, Edit&& edit) {
    besideRename(state, session, edit, [](int) {});
}

// Todos: a todo.add of a full phrase (deleted again outside the timing, the vault is full), a
// repeating todo completed and reopened, and a todo.plan that moves the todo's reminder.
void BM_SubmitTodoAdd(benchmark::State& state) {
    wenlo::api::Session session = openVault();
    auto id = [](int n) { return "todo:added-" + std::to_string(n); };
    besideRename(
        state, session,
        [&](int n) {
            return json::object{{"op", "todo.add"},
                                {"args", json::object{{"id", id(n)},
                                                      {"text", "Call @person-7 #place-3 fri 17:00 remind 1h for 45 min every week"}}}};
        },
        [&](int n) { submitEdit(session, json::object{{"op", "delete"}, {"args", json::object{{"id", id(n)}}}}); });
}

void BM_SubmitTodoToggleRepeating(benchmark::State& state) {
    wenlo::api::Session session = openVault();
    besideRename(state, session, [](int) {
        return json::object{{"op", "todo.toggle"}, {"args", json::object{{"id", "todo:00011"}}}};
    });
}

void BM_SubmitTodoPlan(benchmark::State& state) {
    wenlo::api::Session session = openVault();
    besideRename(state, session, [](int n) {
        return json::object{{"op", "todo.plan"},
                            {"args", json::object{{"id", "todo:00004"}, {"day", n % 2 ? "2026-11-02" : "2026-11-03"},
                                                  {"time", "17:00"}}},
                            {"at", "2026-10-20T10:00:00"}};
    });
}

void BM_TodosViewsAfterCommit(benchmark::State& state) { queryAfterCommit(state, "todos.views", "{}"); }

void BM_TodosViewsWarm(benchmark::State& state) {
    wenlo::api::Session session = openVault();
    benchmark::DoNotOptimize(wenlo::api::call(session, "todos.views", "{}").data());
    for (auto _ : state) {
        benchmark::DoNotOptimize(wenlo::api::call(session, "todos.views", "{}").data());
    }
}

// One check of the reminder watcher: what is due, then what to announce since the last check.
void reminderCheck(benchmark::State& state, bool commitBetween) {
    wenlo::api::Session session = openVault();
    const std::string now = R"("now":"2026-10-21T10:00:00")";
    std::string seen = wenlo::api::call(session, "reminders.announce", "{" + now + R"(,"seen":null})");
    seen = seen.substr(std::strlen(R"({"seen":)"), seen.rfind(R"(,"announce")") - std::strlen(R"({"seen":)"));
    int n = 0;
    for (auto _ : state) {
        if (commitBetween) {
            state.PauseTiming();
            submitEdit(session, renameCall(++n));
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(wenlo::api::call(session, "reminders.due", "{" + now + "}").data());
        benchmark::DoNotOptimize(wenlo::api::call(session, "reminders.announce", "{" + now + R"(,"seen":)" + seen + "}").data());
    }
}

void BM_ReminderCheck(benchmark::State& state) { reminderCheck(state, false); }
void BM_ReminderCheckAfterCommit(benchmark::State& state) { reminderCheck(state, true); }

}  // namespace

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SubmitRename)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SubmitDetails)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SubmitPageCreate)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SubmitTreePlace)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SubmitKeyChange)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FoldersList)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FoldersChildrenOf3000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FoldersMoveTargets)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SubmitTodoAdd)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SubmitTodoToggleRepeating)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SubmitTodoPlan)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_TodosViewsAfterCommit)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TodosViewsWarm)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ReminderCheck)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ReminderCheckAfterCommit)->Unit(benchmark::kMillisecond)->Iterations(10);
