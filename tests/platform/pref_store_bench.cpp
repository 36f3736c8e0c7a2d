// Costs of the preference store's per-frame work on the SQLite store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/log.hpp"
#include "save/pref_store.hpp"

namespace {

namespace fs = std::filesystem;

// A store in a fresh folder holding the game's 116 per-frame keys.
struct Fixture {
  fs::path dir = fs::temp_directory_path() / ("pref_store_bench-" + std::to_string(getpid()));
  er::Log log;
  std::unique_ptr<er::PrefStore> store;
  std::vector<er::PrefKey> keys;

  Fixture() {
    fs::remove_all(dir);
    store = er::openSqlitePrefStore(dir, log);
    for (int i = 0; i < 116; ++i) keys.push_back(store->key("KEY_BENCH" + std::to_string(i)));
    for (auto k : keys) store->set(k, 0);
    store->commit();
  }
  ~Fixture() {
    store.reset();
    fs::remove_all(dir);
  }
};

// A frame in which nothing changed: 116 writes of the values already held.
void BM_UnchangedFrame(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    for (auto k : f.keys) f.store->set(k, 0);
    f.store->commit();
  }
  state.counters["per_set"] = benchmark::Counter(static_cast<double>(state.iterations()) * 116,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnchangedFrame);

// A frame in which one key changed: 116 writes, one transaction of one row.
void BM_OneChangedKeyFrame(benchmark::State& state) {
  Fixture f;
  int value = 0;
  for (auto _ : state) {
    value ^= 1;
    f.store->set(f.keys[0], value);
    for (std::size_t i = 1; i < f.keys.size(); ++i) f.store->set(f.keys[i], 0);
    f.store->commit();
  }
}
BENCHMARK(BM_OneChangedKeyFrame)->UseRealTime();

// A new game: delete-all and all 116 keys written again in one transaction.
void BM_DeleteAllFrame(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.store->deleteAll();
    for (auto k : f.keys) f.store->set(k, 0);
    f.store->commit();
  }
}
BENCHMARK(BM_DeleteAllFrame)->UseRealTime();

}  // namespace
