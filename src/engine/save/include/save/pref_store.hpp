#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace er {

class Log;

// A key of the preference store, resolved once from its name.
struct PrefKey {
  std::uint32_t index = UINT32_MAX;
  bool valid() const { return index != UINT32_MAX; }
  friend bool operator==(PrefKey a, PrefKey b) { return a.index == b.index; }
};

// The persistent integer key-value store behind the save data.
//
// Reads and writes go to memory; `commit()` runs once at the end of every
// frame and writes that frame's changes to disk in one transaction, so a
// process killed at any moment reopens with the state of a completed frame.
// Setting a key to the value it already holds costs nothing.
class PrefStore {
 public:
  virtual ~PrefStore() = default;

  // Resolves (and interns) a key name. Cheap to hold; use it for every access.
  PrefKey key(std::string_view name);
  const std::string& keyName(PrefKey k) const { return names_[k.index]; }

  int get(PrefKey k, int fallback) const;
  bool has(PrefKey k) const;
  void set(PrefKey k, int value);
  void deleteAll();

  // The keys that hold a value, sorted by name.
  std::vector<std::pair<std::string, int>> dump() const;
  std::size_t count() const;

  // Writes what changed since the last commit. Never throws; failures are
  // reported once on the log and retried on later commits.
  virtual void commit() = 0;

 protected:
  friend class Snapshotter;  // world_snapshot.hpp reads and restores every value at once
  struct Slot {
    bool present = false;
    int value = 0;
    bool dirty = false;
  };
  std::vector<Slot> slots_;
  std::vector<std::string> names_;
  std::unordered_map<std::string, std::uint32_t> byName_;
  std::vector<std::uint32_t> dirty_;  // indices of slots changed since the last commit
  bool clearPending_ = false;         // deleteAll() since the last commit

  void markDirty(std::uint32_t index);
  void markClean();  // after a successful write: nothing is pending any more
  void loaded(std::string_view name, int value);  // for implementations reading the disk
};

// A store that keeps nothing across processes (tests, `--save-dir :memory:`).
std::unique_ptr<PrefStore> makeMemoryPrefStore();

// The SQLite store in `dir` (created if missing). A damaged or unreadable file
// is moved aside, reported on `log`, and play starts from an empty store.
// `log` must outlive the store.
std::unique_ptr<PrefStore> openSqlitePrefStore(const std::filesystem::path& dir, Log& log);

// Caps the SQLite store's file at its current size (`full`) or lifts the cap, so
// that later writes fail exactly as they would on a full disk. For tests of the
// failure handling; other stores ignore it.
void setPrefStoreDiskFull(PrefStore& store, bool full);

}  // namespace er
