#pragma once
#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace er {

class Log;

// What the player is told about saving: when it stops (and why), when it
// comes back, when a damaged save was set aside, and when there is no folder
// to save in at all.
enum class SaveNotice {
  StoppedDiskFull,
  StoppedReadOnly,
  StoppedInUse,
  StoppedUnavailable,
  Resumed,
  MovedAside,
  NoFolder
};

// A key of the preference store, resolved once from its name.
struct PrefKey {
  std::uint32_t index = UINT32_MAX;
  bool valid() const { return index != UINT32_MAX; }
  friend bool operator==(PrefKey a, PrefKey b) { return a.index == b.index; }
};

// The keys a store was asked for and the keys whose value it changed, while
// a record is attached (the solver attaches one around every move it plays,
// to know what each move touched of the save; the game never does). Each
// key is listed once, in the order first touched; `before` holds, for each
// written key, the value it held before the first write.
struct PrefAccessRecord {
  std::vector<std::uint32_t> read, written;
  std::vector<int> before;  // [i]: the value of written[i] before (0 when it had none)
  void clear() {
    read.clear();
    written.clear();
    before.clear();
    seenRead_.clear();
    seenWritten_.clear();
  }

 private:
  friend class PrefStore;
  std::vector<bool> seenRead_, seenWritten_;
  void noteRead(std::uint32_t index);
  void noteWrite(std::uint32_t index, int before);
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

  // Attaches a record of the keys read and changed from now on (null
  // detaches it). A read is a `get` or `has`; a write is a `set` that
  // changes the value, or a `deleteAll` of a key that held one.
  void setAccessRecord(PrefAccessRecord* record) { record_ = record; }

  // The keys that hold a value, sorted by name.
  std::vector<std::pair<std::string, int>> dump() const;
  std::size_t count() const;

  // Writes what changed since the last commit; runs once a frame. Never
  // throws; a failure is reported once on the log and as a notice, and retried
  // with a growing pause of at most half a second of frames, never every frame.
  virtual void commit() = 0;

  // Changes wait to be written (a commit has not yet succeeded with them).
  bool pending() const { return !dirty_.empty() || clearPending_; }

  // A notice about where the save goes beyond the store (the web page's
  // IndexedDB, which the page writes the store's folder to), raised as the
  // store's own.
  void raiseNotice(SaveNotice n) { notify(n); }

  // The notices raised since the last call, oldest first.
  std::vector<SaveNotice> takeNotices();
  bool hasNotices() const { return !notices_.empty(); }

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
  void markClean();                               // after a successful write: nothing is pending any more
  void loaded(std::string_view name, int value);  // for implementations reading the disk
  void notify(SaveNotice n) { notices_.push_back(n); }

 private:
  std::vector<SaveNotice> notices_;
  PrefAccessRecord* record_ = nullptr;
};

// A store that keeps nothing across processes (tests, `--save-dir :memory:`).
std::unique_ptr<PrefStore> makeMemoryPrefStore();
// The same, for a game that has no save folder to use: the player is told
// once (`notice`) that progress is not being saved.
std::unique_ptr<PrefStore> makeUnsavedPrefStore(SaveNotice notice);

// A key the game reads from the save, and the values it may hold (both ends
// included). A stored value outside them, one that is not an integer, and one
// whose checksum does not match reads as `fallback`; the stored value is kept
// in the file beside it ("KEY#aside") and the reset is logged.
struct KnownKey {
  std::string name;
  int min = INT_MIN;
  int max = INT_MAX;
  int fallback = 0;
};

// The SQLite store in `dir` (created if missing, private to the user). One
// process at a time writes a folder: the store holds an exclusive lock on it,
// and a store that finds the folder locked by another process reads the save,
// writes nothing, reports `StoppedInUse`, and takes over once the lock is
// free. A damaged file is moved aside, reported on `log`, and play continues
// with every entry that could still be read from it; a file that cannot be
// written is still read, and play goes on from memory. Every entry is written
// with a checksum ("KEY#sum"), checked when it is read (entries without one,
// as older saves hold them, are read as they are). With `knownKeys`, only
// those keys are read from the file, each checked against its range, and any
// others are reported as ignored (and kept in the file); without, every key
// is read. `log` must outlive the store.
std::unique_ptr<PrefStore> openSqlitePrefStore(const std::filesystem::path& dir, Log& log,
                                               std::span<const KnownKey> knownKeys);
std::unique_ptr<PrefStore> openSqlitePrefStore(const std::filesystem::path& dir, Log& log,
                                               std::span<const std::string> knownKeys = {});

// Caps the SQLite store's file at its current size (`full`) or lifts the cap, so
// that later writes fail exactly as they would on a full disk. For tests of the
// failure handling; other stores ignore it.
void setPrefStoreDiskFull(PrefStore& store, bool full);

// How many times the SQLite store has tried to open its file (0 for other
// stores), for measuring what a failing store costs.
long prefStoreOpens(const PrefStore& store);

}  // namespace er
