// The preference store on SQLite: one table `prefs (key TEXT PRIMARY KEY,
// value INTEGER)` in `<dir>/prefs.sqlite`.
//
// Memory is the truth during play; `commit()` writes the keys changed since
// the last successful commit (and a pending delete-all first) in one
// transaction. The file uses a write-ahead log with synchronous=NORMAL: every
// commit reaches the operating system before `commit()` returns, so a killed
// process loses nothing that was committed, and a transaction is either wholly
// in the log or ignored at the next open. Only a power cut can lose the last
// few frames, and even then the file stays consistent. After each commit the
// log is copied into the file and emptied, so the store never holds more than
// its data and one frame's pages: a small disk does not fill up with log.
//
// When the file cannot be written (folder missing or read-only, disk full,
// file locked or moved away), the failure is logged and noticed once, the
// changes stay pending in memory, and later commits retry after a pause that
// grows to half a second of frames; a full disk first gives back the log's
// space. A save that cannot be written is still read, so play continues from
// it. A damaged file is moved aside, never deleted, and replaced by a fresh one
// holding every entry that could still be read from it.
//
// Only one process writes a folder: the store takes an exclusive lock on it
// before it writes. A second copy of the game reads the save, writes nothing
// and says the save is in use until the lock is free; the kernel frees it
// however the first copy ends.
//
// Rows beside the entries, in the same table (so an older build reads the
// file as before and leaves them alone): "KEY#sum" holds the checksum of KEY's
// entry, written with it in the same transaction (and sorted beside it, so the
// two share a page), and "KEY#aside" a value that
// was read as KEY's default because it was out of range, not an integer or
// failed its checksum. An entry without a checksum (an older save) is read as
// it is and gets one when it is next written.
#include <sqlite3.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/log.hpp"
#include "pref_store_files.hpp"
#include "save/pref_store.hpp"

namespace er {
namespace {

namespace fs = std::filesystem;

enum class Stmt {
  QuickCheck,
  ForeignTables,
  TableLayout,
  JournalWal,
  SyncNormal,
  JournalLimit,
  AutoCheckpoint,
  CreateTable,
  Load,
  LoadBackwards,
  LoadKey,
  CountKeys,
  Checkpoint,
  Begin,
  Commit,
  Rollback,
  Clear,
  ClearKeepingAside,
  CountAside,
  Upsert,
  SetAside,
  InsertRaw,
  PageCount,
  CopyLogIn,
  CapSize,
  UncapSize,
  Count
};

constexpr std::array<const char*, static_cast<std::size_t>(Stmt::Count)> kSql = {
    "PRAGMA quick_check",
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'prefs' AND name NOT LIKE 'sqlite\\_%' ESCAPE "
    "'\\'",
    "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid",
    "PRAGMA journal_mode = WAL",
    "PRAGMA synchronous = NORMAL",
    // The log is copied into the file every few commits and then reused from
    // its start, and cut back to this size when it had grown past it.
    "PRAGMA journal_size_limit = 32768",
    "PRAGMA wal_autocheckpoint = 8",
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID",
    "SELECT key, value FROM prefs",
    "SELECT key, value FROM prefs ORDER BY key DESC",
    // One row always: the entry's value and its checksum, each NULL when missing.
    "SELECT (SELECT value FROM prefs WHERE key = ?1), (SELECT value FROM prefs WHERE key = ?1 || '#sum')",
    "SELECT count(*) FROM prefs WHERE key NOT LIKE '%#sum' AND key NOT LIKE '%#aside'",
    "PRAGMA wal_checkpoint(TRUNCATE)",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "DELETE FROM prefs",
    // A new game keeps what was set aside.
    "DELETE FROM prefs WHERE key NOT LIKE '%#aside'",
    "SELECT count(*) FROM prefs WHERE key LIKE '%#aside'",
    // An entry and its checksum, in one statement.
    "INSERT INTO prefs (key, value) VALUES (?1, ?2), (?3, ?4) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
    // The first odd value of a key is the one kept.
    "INSERT OR IGNORE INTO prefs (key, value) SELECT key || '#aside', value FROM prefs WHERE key = ?1",
    "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)",
    "PRAGMA page_count",
    // Copies the log into the file and keeps the log's space for the next commits.
    "PRAGMA wal_checkpoint(PASSIVE)",
    // A cap below the current size caps at the current size.
    "PRAGMA max_page_count = 1",
    "PRAGMA max_page_count = 2147483647",
};

std::string columnText(sqlite3_stmt* s, int column) {
  const auto* text = sqlite3_column_text(s, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
              : std::string();
}

// The longest pause between two tries of a failing store, in commits (frames).
constexpr int kMaxRetryPause = 31;

constexpr std::string_view kSumSuffix = "#sum";
constexpr std::string_view kAsideSuffix = "#aside";

// The checksum of one entry: CRC-32 of its key, a zero byte and its value in
// decimal, plus 2^32, so that every checksum takes the same six bytes in the
// file and rewriting one never needs more room.
sqlite3_int64 checksum(std::string_view name, sqlite3_int64 value) {
  std::string text(name);
  text += '\0';
  text += std::to_string(value);
  return (sqlite3_int64{1} << 32) + static_cast<sqlite3_int64>(crc32(0L, reinterpret_cast<const Bytef*>(text.data()),
                                                                     static_cast<uInt>(text.size())));
}

// A value read from a damaged file, kept for the fresh one.
struct ValueFree {
  void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
using SalvagedValue = std::unique_ptr<sqlite3_value, ValueFree>;

// What a read passed over, for its log lines.
struct LoadReport {
  int notInteger = 0;                  // entries of unknown keys that hold no integer
  std::vector<std::string> reset;      // "KEY holds 7", "KEY fails its checksum", ...
  std::vector<std::string> recovered;  // keys found under a damaged name
  void add(std::string what) { reset.push_back(std::move(what)); }
};

std::string listed(const std::vector<std::string>& items) {
  std::string out;
  constexpr std::size_t kShown = 8;
  for (std::size_t i = 0; i < items.size() && i < kShown; ++i) out += (i ? ", " : "") + items[i];
  if (items.size() > kShown) out += " and " + std::to_string(items.size() - kShown) + " more";
  return out;
}

class SqlitePrefStore final : public PrefStore {
 public:
  SqlitePrefStore(fs::path dir, Log& log, std::span<const KnownKey> knownKeys)
      : dir_(std::move(dir)), file_(dir_ / "prefs.sqlite"), log_(log), knownKeys_(knownKeys.begin(), knownKeys.end()) {}

  ~SqlitePrefStore() override {
    retryPause_ = 0;
    commit();
    close();
  }

  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  void open() {
    if (!connect(false)) backOff();
  }

  void commit() override {
    if (dirty_.empty() && !clearPending_) return;
    if (retryPause_ > 0) {
      --retryPause_;
      return;
    }
    if (save()) {
      failures_ = 0;
      if (failing_) {
        failing_ = false;
        log_.line("prefs: saving to " + file_.string() + " resumed");
        notify(SaveNotice::Resumed);
      }
      return;
    }
    backOff();
  }

  void setDiskFull(bool full) {
    if (db_) run(full ? Stmt::CapSize : Stmt::UncapSize);
  }

  long opens() const { return opens_; }  // tries to open the file, read-only or for writing

 private:
  enum class Outcome { Ready, Damaged, Unavailable, InUse };

  fs::path dir_;
  fs::path file_;
  Log& log_;
  std::vector<KnownKey> knownKeys_;
  std::shared_ptr<prefs_files::FolderLock> lock_;
  std::vector<std::string> aside_;  // keys whose stored value is copied aside at the next write
  bool notOurs_ = false;            // the damage found is another program's data: nothing to keep
  sqlite3_int64 pages_ = 0;         // the file's size in pages when it was last copied into
  bool holdsAside_ = true;          // the file may hold values set aside (until it is counted)
  std::vector<std::pair<std::string, SalvagedValue>> salvaged_;  // for the fresh file
  sqlite3* db_ = nullptr;
  std::array<sqlite3_stmt*, static_cast<std::size_t>(Stmt::Count)> stmts_{};
  bool failing_ = false;  // a failure has been reported and saving has not resumed yet
  int failures_ = 0;      // tries failed in a row
  int retryPause_ = 0;    // commits to let pass before the next try
  long opens_ = 0;
  int errorCode_ = SQLITE_OK;
  int systemErrno_ = 0;
  std::string error_;

  void backOff() {
    ++failures_;
    retryPause_ = std::min((1 << std::min(failures_, 5)) - 1, kMaxRetryPause);
  }

  // One try at writing what is pending.
  bool save() {
    if (!db_ && !connect(true)) return false;
    bool ok = writeChanges();
    if (!ok && primary() == SQLITE_FULL) {
      // Give back the space the log holds, then try once more.
      run(Stmt::Checkpoint);
      ok = writeChanges();
    }
    if (ok) return true;
    reportFailure(causeOfError(), "cannot save to " + file_.string() + ": " + error_);
    // A busy or full database keeps working once the cause is gone; after any
    // other error the connection is opened afresh on the next try.
    int code = primary();
    if (code != SQLITE_BUSY && code != SQLITE_LOCKED && code != SQLITE_FULL) close();
    return false;
  }

  // Opens the file and makes it ready for writing. On a reconnect (after a
  // failure) memory keeps priority: every key it holds is written again, and
  // only keys it lacks are read from the file. A first open that cannot write
  // still reads what the file holds.
  bool connect(bool reconnect) {
    notOurs_ = false;
    Outcome outcome = tryConnect(reconnect);
    if (outcome == Outcome::Damaged) {
      std::string what = error_;
      if (!notOurs_ && db_) salvage();
      close();
      std::error_code ec;
      fs::path aside = prefs_files::moveAside(file_, ec);
      if (ec) {
        salvaged_.clear();
        reportFailure(SaveNotice::StoppedUnavailable,
                      file_.string() + " is damaged (" + what + ") and cannot be moved aside: " + ec.message());
        return false;
      }
      std::string kept =
          salvaged_.empty()
              ? (reconnect ? " and saving to a new file" : " and starting from an empty store")
              : " and kept the " + std::to_string(salvaged_.size()) + " entries that could still be read in a new file";
      log_.line("prefs: " + file_.string() + " is damaged (" + what + "); moved it aside to " +
                aside.filename().string() + kept);
      notify(SaveNotice::MovedAside);
      if (!reconnect) resetMemory();
      outcome = tryConnect(reconnect);
      salvaged_.clear();
      if (outcome == Outcome::Damaged) error_ = "a new file is damaged too: " + error_;
    }
    if (outcome != Outcome::Ready) {
      SaveNotice cause = outcome == Outcome::Damaged ? SaveNotice::StoppedUnavailable : causeOfError();
      std::string why = error_;
      close();
      if (!reconnect && readOnly()) {
        reportFailure(cause == SaveNotice::StoppedUnavailable ? SaveNotice::StoppedReadOnly : cause,
                      "cannot write " + file_.string() + " (" + why + "); read the saved game from it");
        return false;
      }
      reportFailure(cause, "cannot open " + file_.string() + ": " + why);
      return false;
    }
    return true;
  }

  // One try at opening the file for writing: the folder and file are made
  // ready, the file is opened and checked, the log is set up, and the keys are
  // read.
  Outcome tryConnect(bool reconnect) {
    ++opens_;
    if (Outcome prepared = prepareFile(); prepared != Outcome::Ready) return prepared;
    if (Outcome opened = openForWriting(); opened != Outcome::Ready) return opened;
    if (Outcome checked = checkContents(); checked != Outcome::Ready) return checked;
    if (Outcome logged = useWriteAheadLog(); logged != Outcome::Ready) return logged;
    if (!salvaged_.empty() && !writeSalvaged()) return classify();
    return readIntoMemory(reconnect);
  }

  // Copies every row that can still be read from the open, damaged file:
  // a scan from each end (each stops at the first page it cannot read) and a
  // look-up of each known key and its checksum.
  void salvage() {
    auto take = [&](std::string name, sqlite3_value* v) {
      if (!v || sqlite3_value_type(v) == SQLITE_NULL) return;
      for (const auto& [have, value] : salvaged_)
        if (have == name) return;
      salvaged_.emplace_back(std::move(name), SalvagedValue(sqlite3_value_dup(v)));
    };
    for (Stmt scan : {Stmt::Load, Stmt::LoadBackwards})
      rows(scan, [&](sqlite3_stmt* s) { take(columnText(s, 0), sqlite3_column_value(s, 1)); });
    if (sqlite3_stmt* one = stmt(Stmt::LoadKey))
      for (const KnownKey& k : knownKeys_) {
        sqlite3_bind_text(one, 1, k.name.data(), static_cast<int>(k.name.size()), SQLITE_STATIC);
        rows(Stmt::LoadKey, [&](sqlite3_stmt* s) {
          take(k.name, sqlite3_column_value(s, 0));
          take(k.name + std::string(kSumSuffix), sqlite3_column_value(s, 1));
        });
      }
  }

  bool writeSalvaged() {
    bool ok = run(Stmt::Begin);
    sqlite3_stmt* insert = ok ? stmt(Stmt::InsertRaw) : nullptr;
    ok = insert != nullptr;
    for (std::size_t i = 0; ok && i < salvaged_.size(); ++i) {
      const auto& [name, value] = salvaged_[i];
      sqlite3_bind_text(insert, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
      sqlite3_bind_value(insert, 2, value.get());
      ok = run(Stmt::InsertRaw);
    }
    if (ok) ok = run(Stmt::Commit);
    if (!ok && db_ && !sqlite3_get_autocommit(db_)) {
      int code = errorCode_;
      run(Stmt::Rollback);
      errorCode_ = code;
    }
    return ok;
  }

  // Creates the private folder and file, and finds damage that shows before
  // SQLite opens the file.
  Outcome prepareFile() {
    std::error_code ec;
    prefs_files::makePrivateFolders(dir_, ec);
    if (ec) {
      systemErrno_ = ec.value();
      errorCode_ = SQLITE_CANTOPEN;
      return unavailable("cannot create the folder: " + ec.message());
    }
    if (!lock_ || !lock_->covers(dir_)) {
      lock_.reset();
      lock_ = prefs_files::lockFolder(dir_);
      if (!lock_) {
        errorCode_ = SQLITE_BUSY;
        systemErrno_ = 0;
        error_ = "another copy of the game is using the save folder";
        return Outcome::InUse;
      }
    }
    // A folder in place of the log or the index holds nothing of the save:
    // it alone is moved aside.
    if (std::string moved = prefs_files::moveStraySiblingsAside(file_, ec); !moved.empty() || ec) {
      if (ec) {
        systemErrno_ = ec.value();
        errorCode_ = SQLITE_CANTOPEN;
        return unavailable("cannot move aside a folder beside the file: " + ec.message());
      }
      log_.line("prefs: moved aside what was in place of the files beside " + file_.string() + " (" + moved +
                "); the save itself is kept");
    }
    if (std::string damage = prefs_files::damageOf(file_); !damage.empty()) return damaged(damage);
    prefs_files::createPrivateFile(file_);
    prefs_files::alignSiblingModes(file_);
    return Outcome::Ready;
  }

  // Opens the file for reading and writing; a file that opens read-only is
  // unavailable.
  Outcome openForWriting() {
    int rc = sqlite3_open_v2(file_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      fail(rc);
      return classify();
    }
    sqlite3_extended_result_codes(db_, 1);
    if (sqlite3_db_readonly(db_, "main") == 1) {
      errorCode_ = SQLITE_READONLY;
      systemErrno_ = EACCES;
      return unavailable("the file is read-only");
    }
    // Closing a file found damaged must not checkpoint its log into it: the
    // moved-aside copy stays as it was found. `useWriteAheadLog` turns the
    // checkpoint on close back on once the file has passed its checks.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return Outcome::Ready;
  }

  // Sets up the write-ahead log, its limits and the table.
  Outcome useWriteAheadLog() {
    std::string mode;
    if (!rows(Stmt::JournalWal, [&](sqlite3_stmt* s) { mode = columnText(s, 0); })) return classify();
    if (mode != "wal") return unavailable("cannot use a write-ahead log (journal mode " + mode + ")");
    if (!run(Stmt::SyncNormal) || !run(Stmt::JournalLimit) || !run(Stmt::AutoCheckpoint) || !run(Stmt::CreateTable))
      return classify();
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Outcome::Ready;
  }

  // On a reconnect every key memory holds is written again; then the file's
  // keys are read, unless a pending delete-all drops what the file holds.
  Outcome readIntoMemory(bool reconnect) {
    if (reconnect)
      for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].present) markDirty(i);
    sqlite3_int64 asideRows = 1;
    if (!rows(Stmt::CountAside, [&](sqlite3_stmt* s) { asideRows = sqlite3_column_int64(s, 0); })) return classify();
    holdsAside_ = asideRows > 0;
    if (!clearPending_ && !load(reconnect)) return classify();
    run(Stmt::Checkpoint);  // a long log left by an earlier run gives its space back
    return Outcome::Ready;
  }

  // The file's integrity and layout: anything else is damage.
  Outcome checkContents() {
    std::string check;
    if (!rows(Stmt::QuickCheck, [&](sqlite3_stmt* s) {
          if (check.empty()) check = columnText(s, 0);
        }))
      return classify();
    if (check != "ok") return damaged("integrity check: " + check);

    std::string foreign;
    if (!rows(Stmt::ForeignTables, [&](sqlite3_stmt* s) {
          if (foreign.empty()) foreign = columnText(s, 0);
        }))
      return classify();
    notOurs_ = !foreign.empty();
    if (!foreign.empty()) return damaged("it holds another program's table \"" + foreign + "\"");

    std::vector<std::string> layout;
    if (!rows(Stmt::TableLayout, [&](sqlite3_stmt* s) {
          layout.push_back(columnText(s, 0) + " " + columnText(s, 1) + " " + columnText(s, 2));
        }))
      return classify();
    notOurs_ = !layout.empty() && layout != std::vector<std::string>{"key TEXT 1", "value INTEGER 0"};
    if (notOurs_) return damaged("its prefs table has an unexpected layout");
    return Outcome::Ready;
  }

  // Reads the keys into memory (on a reconnect only those memory lacks),
  // checking each against its checksum and its range; what it passes over
  // is logged at the first open only, what it resets always.
  bool load(bool reconnect) {
    LoadReport report;
    int found = 0;
    if (knownKeys_.empty()) {
      std::vector<std::pair<std::string, SalvagedValue>> entries;
      std::map<std::string, sqlite3_int64, std::less<>> sums;
      if (!rows(Stmt::Load, [&](sqlite3_stmt* s) {
            std::string name = columnText(s, 0);
            if (name.ends_with(kSumSuffix)) {
              if (sqlite3_column_type(s, 1) == SQLITE_INTEGER)
                sums.emplace(name.substr(0, name.size() - kSumSuffix.size()), sqlite3_column_int64(s, 1));
            } else if (!name.ends_with(kAsideSuffix)) {
              entries.emplace_back(std::move(name), SalvagedValue(sqlite3_value_dup(sqlite3_column_value(s, 1))));
            }
          }))
        return false;
      for (const auto& [name, value] : entries) {
        auto sum = sums.find(name);
        take(name, value.get(), sum == sums.end() ? nullptr : &sum->second, nullptr, reconnect, report);
      }
    } else {
      sqlite3_stmt* one = stmt(Stmt::LoadKey);
      if (!one) return false;
      std::vector<std::pair<const KnownKey*, sqlite3_int64>> lost;  // a checksum without its entry
      for (const KnownKey& k : knownKeys_) {
        sqlite3_bind_text(one, 1, k.name.data(), static_cast<int>(k.name.size()), SQLITE_STATIC);
        if (!rows(Stmt::LoadKey, [&](sqlite3_stmt* s) {
              sqlite3_value* value = sqlite3_column_value(s, 0);
              bool summed = sqlite3_column_type(s, 1) == SQLITE_INTEGER;
              sqlite3_int64 sum = sqlite3_column_int64(s, 1);
              if (sqlite3_value_type(value) != SQLITE_NULL) {
                ++found;
                take(k.name, value, summed ? &sum : nullptr, &k, reconnect, report);
              } else if (summed && !(reconnect && has(key(k.name)))) {
                lost.emplace_back(&k, sum);
              }
            }))
          return false;
      }
      if (!lost.empty() && !recoverRenamed(lost, report)) return false;
      sqlite3_int64 total = 0;
      if (!rows(Stmt::CountKeys, [&](sqlite3_stmt* s) { total = sqlite3_column_int64(s, 0); })) return false;
      if (total > found && !reconnect)
        log_.line("prefs: ignored " + std::to_string(total - found) + " entries of " + file_.string() +
                  " that are not the game's keys");
    }
    if (report.notInteger > 0 && !reconnect)
      log_.line("prefs: ignored " + std::to_string(report.notInteger) + " entries of " + file_.string() +
                " that do not hold an integer");
    if (!report.recovered.empty())
      log_.line("prefs: read " + std::to_string(report.recovered.size()) + " entries of " + file_.string() +
                " that were damaged from their checksums, keeping what they held aside: " + listed(report.recovered));
    if (!report.reset.empty())
      log_.line("prefs: read " + std::to_string(report.reset.size()) + " entries of " + file_.string() +
                " as their defaults, keeping what they held aside (\"KEY#aside\"): " + listed(report.reset));
    return true;
  }

  // A key's checksum names its value: with a small range every value can be
  // tried, and only the saved one gives the checksum (a damaged checksum gives
  // none). For an entry whose value or name was damaged but whose checksum was
  // not.
  static std::optional<int> valueFromChecksum(const KnownKey& k, sqlite3_int64 sum) {
    constexpr sqlite3_int64 kMostTried = 256;
    if (static_cast<sqlite3_int64>(k.max) - k.min >= kMostTried) return std::nullopt;
    for (sqlite3_int64 v = k.min; v <= k.max; ++v)
      if (checksum(k.name, v) == sum) return static_cast<int>(v);
    return std::nullopt;
  }

  // Entries whose checksum is there but not the entry itself: the key's name
  // was damaged. The value comes from the checksum where it can; the others
  // read as their defaults.
  bool recoverRenamed(const std::vector<std::pair<const KnownKey*, sqlite3_int64>>& lost, LoadReport& report) {
    for (const auto& [k, sum] : lost) {
      if (auto v = valueFromChecksum(*k, sum)) {
        loaded(k->name, *v);
        markDirty(key(k->name).index);
        report.recovered.push_back(k->name + " = " + std::to_string(*v) + " (its entry is missing)");
      } else {
        report.add(k->name + " is missing beside its checksum");
        resetToDefault(*k, false);
      }
    }
    return true;
  }

  // One entry read from the file (`known` null: any integer will do).
  void take(const std::string& name, sqlite3_value* value, const sqlite3_int64* sum, const KnownKey* known,
            bool reconnect, LoadReport& report) {
    if (reconnect && has(key(name))) return;
    const bool integer = sqlite3_value_type(value) == SQLITE_INTEGER;
    const sqlite3_int64 v = sqlite3_value_int64(value);
    std::string odd;
    if (!integer || v < INT_MIN || v > INT_MAX) {
      if (!known) {
        ++report.notInteger;
        return;
      }
      odd = name + " does not hold an integer";
    } else if (known && (v < known->min || v > known->max)) {
      odd = name + " holds " + std::to_string(v) + ", outside " + std::to_string(known->min) + ".." +
            std::to_string(known->max);
    } else if (sum && *sum != checksum(name, v)) {
      if (auto saved = known ? valueFromChecksum(*known, *sum) : std::nullopt) {
        // The value was damaged, its checksum was not: the checksum's value.
        loaded(name, *saved);
        markDirty(key(name).index);
        aside_.push_back(name);
        report.recovered.push_back(name + " = " + std::to_string(*saved) + " (it held " + std::to_string(v) + ")");
        return;
      }
      odd = name + " fails its checksum";
    }
    if (!odd.empty()) {
      report.add(std::move(odd));
      resetToDefault(known ? *known : KnownKey{name}, true);
      return;
    }
    loaded(name, static_cast<int>(v));
    if (!sum) markDirty(key(name).index);  // an older save's entry: it gets its checksum
  }

  // The key reads as its default from now on, and the file is told so at the
  // next write (with what it held kept aside first, when it held something).
  void resetToDefault(const KnownKey& k, bool keepAside) {
    loaded(k.name, k.fallback);
    markDirty(key(k.name).index);
    if (keepAside) aside_.push_back(k.name);
  }

  // A first open that cannot write: reads the file without writing anything.
  // Without a log beside it, a file in a read-only folder can only be read as
  // unchanging (nothing else can be writing it there).
  bool readOnly() {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file_, ec))) return false;
    if (!prefs_files::damageOf(file_).empty()) return false;
    bool noLog = fs::file_size(prefs_files::sibling(file_, "-wal"), ec) == 0 || ec;
    for (const char* query : {"mode=ro", "immutable=1"}) {
      if (std::string(query) == "immutable=1" && !noLog) break;
      ++opens_;
      int rc =
          sqlite3_open_v2(prefs_files::fileUri(file_, query).c_str(), &db_,
                          SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
      bool ok = rc == SQLITE_OK && checkContents() == Outcome::Ready && load(false);
      close();
      if (ok) return true;
    }
    return false;
  }

  bool writeChanges() {
    // Writing to a file that was deleted or moved away would be lost.
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
      errorCode_ = SQLITE_READONLY_DBMOVED;
      systemErrno_ = 0;
      error_ = "the file was moved or deleted";
      return false;
    }
    bool ok = run(Stmt::Begin);
    if (ok && !aside_.empty()) {
      sqlite3_stmt* setAside = stmt(Stmt::SetAside);
      ok = setAside != nullptr;
      for (std::size_t n = 0; ok && n < aside_.size(); ++n) {
        sqlite3_bind_text(setAside, 1, aside_[n].data(), static_cast<int>(aside_[n].size()), SQLITE_STATIC);
        ok = run(Stmt::SetAside);
      }
    }
    // Without anything set aside, the whole table goes at once.
    if (ok && clearPending_) ok = run(holdsAside_ || !aside_.empty() ? Stmt::ClearKeepingAside : Stmt::Clear);
    if (ok) {
      sqlite3_stmt* upsert = stmt(Stmt::Upsert);
      ok = upsert != nullptr;
      std::string sumName;
      for (std::size_t n = 0; ok && n < dirty_.size(); ++n) {
        std::uint32_t i = dirty_[n];
        const std::string& name = names_[i];
        const int value = slots_[i].value;
        sumName.assign(name).append(kSumSuffix);
        sqlite3_bind_text(upsert, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, value);
        sqlite3_bind_text(upsert, 3, sumName.data(), static_cast<int>(sumName.size()), SQLITE_STATIC);
        sqlite3_bind_int64(upsert, 4, checksum(name, value));
        ok = run(Stmt::Upsert);
      }
    }
    if (ok) ok = run(Stmt::Commit);
    if (!ok && !sqlite3_get_autocommit(db_)) {
      int code = errorCode_, sys = systemErrno_;
      std::string message = error_;
      run(Stmt::Rollback);
      errorCode_ = code;
      systemErrno_ = sys;
      error_ = std::move(message);
    }
    if (ok) {
      markClean();
      holdsAside_ = holdsAside_ || !aside_.empty();
      aside_.clear();
      // A file that grew is given its pages at once, while the disk has room
      // for them, rather than at a later copy of the log into it.
      sqlite3_int64 pages = 0;
      if (rows(Stmt::PageCount, [&](sqlite3_stmt* s) { pages = sqlite3_column_int64(s, 0); }) && pages > pages_) {
        run(Stmt::CopyLogIn);
        pages_ = pages;
      }
    }
    return ok;
  }

  sqlite3_stmt* stmt(Stmt id) {
    auto& slot = stmts_[static_cast<std::size_t>(id)];
    if (!slot) {
      int rc =
          sqlite3_prepare_v3(db_, kSql[static_cast<std::size_t>(id)], -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr);
      if (rc != SQLITE_OK) {
        fail(rc);
        sqlite3_finalize(slot);
        slot = nullptr;
      }
    }
    return slot;
  }

  // Steps a statement to its end, handing each row to `onRow`.
  template <typename OnRow>
  bool rows(Stmt id, OnRow&& onRow) {
    sqlite3_stmt* s = stmt(id);
    if (!s) return false;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) onRow(s);
    if (rc != SQLITE_DONE) fail(rc);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
  }

  bool run(Stmt id) {
    return rows(id, [](sqlite3_stmt*) {});
  }

  void fail(int rc) {
    errorCode_ = db_ ? sqlite3_extended_errcode(db_) : rc;
    systemErrno_ = db_ ? sqlite3_system_errno(db_) : 0;
    error_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  }

  int primary() const { return errorCode_ & 0xff; }

  // Sorts the last SQLite error: a file that is not a database or fails its
  // checks is damaged; anything else (permissions, locks, I/O) may pass.
  Outcome classify() const {
    return primary() == SQLITE_NOTADB || primary() == SQLITE_CORRUPT ? Outcome::Damaged : Outcome::Unavailable;
  }

  // What the player is told about the last error.
  SaveNotice causeOfError() const {
    if (primary() == SQLITE_FULL || systemErrno_ == ENOSPC || systemErrno_ == EDQUOT)
      return SaveNotice::StoppedDiskFull;
    if (primary() == SQLITE_BUSY || primary() == SQLITE_LOCKED) return SaveNotice::StoppedInUse;
    if (errorCode_ == SQLITE_READONLY_DBMOVED) return SaveNotice::StoppedUnavailable;
    if (primary() == SQLITE_READONLY || systemErrno_ == EACCES || systemErrno_ == EPERM || systemErrno_ == EROFS)
      return SaveNotice::StoppedReadOnly;
    return SaveNotice::StoppedUnavailable;
  }

  Outcome damaged(std::string what) {
    error_ = std::move(what);
    return Outcome::Damaged;
  }

  Outcome unavailable(std::string what) {
    error_ = std::move(what);
    return Outcome::Unavailable;
  }

  void reportFailure(SaveNotice cause, const std::string& what) {
    if (failing_) return;
    failing_ = true;
    log_.line("prefs: " + what + "; keeping changes in memory and retrying");
    notify(cause);
  }

  void resetMemory() {
    for (Slot& s : slots_) s = Slot{};
    dirty_.clear();
  }

  void close() {
    for (auto& s : stmts_) {
      sqlite3_finalize(s);
      s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    pages_ = 0;
  }
};

}  // namespace

std::unique_ptr<PrefStore> openSqlitePrefStore(const std::filesystem::path& dir, Log& log,
                                               std::span<const KnownKey> knownKeys) {
  auto store = std::make_unique<SqlitePrefStore>(dir, log, knownKeys);
  store->open();
  return store;
}

std::unique_ptr<PrefStore> openSqlitePrefStore(const std::filesystem::path& dir, Log& log,
                                               std::span<const std::string> knownKeys) {
  std::vector<KnownKey> keys;
  keys.reserve(knownKeys.size());
  for (const std::string& name : knownKeys) keys.push_back(KnownKey{name});
  return openSqlitePrefStore(dir, log, keys);
}

void setPrefStoreDiskFull(PrefStore& store, bool full) {
  if (auto* sqlite = dynamic_cast<SqlitePrefStore*>(&store)) sqlite->setDiskFull(full);
}

long prefStoreOpens(const PrefStore& store) {
  auto* sqlite = dynamic_cast<const SqlitePrefStore*>(&store);
  return sqlite ? sqlite->opens() : 0;
}

}  // namespace er
