// The preference store on SQLite: one table `prefs (key TEXT PRIMARY KEY,
// value INTEGER)` in `<dir>/prefs.sqlite`.
//
// Memory is the truth during play; `commit()` writes the keys changed since
// the last successful commit (and a pending delete-all first) in one
// transaction. The file uses a write-ahead log with synchronous=NORMAL: every
// commit reaches the operating system before `commit()` returns, so a killed
// process loses nothing that was committed, and a transaction is either wholly
// in the log or ignored at the next open. Only a power cut can lose the last
// few frames, and even then the file stays consistent.
//
// When the file cannot be written (folder missing or read-only, disk full,
// file locked or moved away), the failure is logged once, the changes stay
// pending in memory, and every later commit retries; a damaged file is moved
// aside, never deleted, and replaced by a fresh one.
#include <sqlite3.h>

#include <array>
#include <climits>
#include <string>
#include <system_error>
#include <vector>

#include "base/log.hpp"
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
  CreateTable,
  Load,
  Begin,
  Commit,
  Rollback,
  Clear,
  Upsert,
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
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID",
    "SELECT key, value FROM prefs",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "DELETE FROM prefs",
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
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

class SqlitePrefStore final : public PrefStore {
 public:
  SqlitePrefStore(fs::path dir, Log& log) : dir_(std::move(dir)), file_(dir_ / "prefs.sqlite"), log_(log) {}

  ~SqlitePrefStore() override {
    commit();
    close();
  }

  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  void open() { connect(false); }

  void commit() override {
    if (dirty_.empty() && !clearPending_) return;
    if (!db_ && !connect(true)) return;
    if (writeChanges()) {
      markClean();
      if (failing_) {
        failing_ = false;
        log_.line("prefs: saving to " + file_.string() + " resumed");
      }
      return;
    }
    reportFailure("cannot save to " + file_.string() + ": " + error_);
    // A busy or full database keeps working once the cause is gone; after any
    // other error the connection is opened afresh on the next try.
    int primary = errorCode_ & 0xff;
    if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_FULL) close();
  }

  void setDiskFull(bool full) {
    if (db_) run(full ? Stmt::CapSize : Stmt::UncapSize);
  }

 private:
  enum class Outcome { Ready, Damaged, Unavailable };

  fs::path dir_;
  fs::path file_;
  Log& log_;
  sqlite3* db_ = nullptr;
  std::array<sqlite3_stmt*, static_cast<std::size_t>(Stmt::Count)> stmts_{};
  bool failing_ = false;  // a failure has been logged and saving has not resumed yet
  int errorCode_ = SQLITE_OK;
  std::string error_;

  // Opens the file and makes it ready for writing. On a reconnect (after a
  // failure) memory keeps priority: every key it holds is written again, and
  // only keys it lacks are read from the file.
  bool connect(bool reconnect) {
    Outcome outcome = tryConnect(reconnect);
    if (outcome == Outcome::Damaged) {
      std::string what = error_;
      close();
      std::error_code ec;
      fs::path aside = moveAside(ec);
      if (ec) {
        reportFailure(file_.string() + " is damaged (" + what + ") and cannot be moved aside: " + ec.message());
        return false;
      }
      log_.line("prefs: " + file_.string() + " is damaged (" + what + "); moved it aside to " +
                aside.filename().string() +
                (reconnect ? " and saving to a new file" : " and starting from an empty store"));
      if (!reconnect) resetMemory();
      outcome = tryConnect(reconnect);
      if (outcome == Outcome::Damaged) error_ = "a new file is damaged too: " + error_;
    }
    if (outcome != Outcome::Ready) {
      close();
      reportFailure("cannot open " + file_.string() + ": " + error_);
      return false;
    }
    return true;
  }

  Outcome tryConnect(bool reconnect) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) return unavailable("cannot create the folder: " + ec.message());
    fs::file_status st = fs::status(file_, ec);
    if (fs::exists(st) && !fs::is_regular_file(st))
      return damaged(fs::is_directory(st) ? "a folder is in its place" : "it is not a regular file");

    int rc =
        sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      fail(rc);
      return classify();
    }
    sqlite3_extended_result_codes(db_, 1);
    // Closing a file found damaged must not checkpoint its log into it: the
    // moved-aside copy stays as it was found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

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
    if (!foreign.empty()) return damaged("it holds another program's table \"" + foreign + "\"");

    std::vector<std::string> layout;
    if (!rows(Stmt::TableLayout, [&](sqlite3_stmt* s) {
          layout.push_back(columnText(s, 0) + " " + columnText(s, 1) + " " + columnText(s, 2));
        }))
      return classify();
    if (!layout.empty() && layout != std::vector<std::string>{"key TEXT 1", "value INTEGER 0"})
      return damaged("its prefs table has an unexpected layout");

    std::string mode;
    if (!rows(Stmt::JournalWal, [&](sqlite3_stmt* s) { mode = columnText(s, 0); })) return classify();
    if (mode != "wal") return unavailable("cannot use a write-ahead log (journal mode " + mode + ")");
    if (!run(Stmt::SyncNormal) || !run(Stmt::CreateTable)) return classify();
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    if (reconnect)
      for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].present) markDirty(i);
    if (clearPending_) return Outcome::Ready;  // whatever the file holds is about to be deleted
    int skipped = 0;
    bool ok = rows(Stmt::Load, [&](sqlite3_stmt* s) {
      sqlite3_int64 v = sqlite3_column_int64(s, 1);
      if (sqlite3_column_type(s, 1) != SQLITE_INTEGER || v < INT_MIN || v > INT_MAX) {
        ++skipped;
        return;
      }
      std::string name = columnText(s, 0);
      if (!reconnect || !has(key(name))) loaded(name, static_cast<int>(v));
    });
    if (!ok) return classify();
    if (skipped > 0)
      log_.line("prefs: ignored " + std::to_string(skipped) + " entries of " + file_.string() +
                " that do not hold an integer");
    return Outcome::Ready;
  }

  bool writeChanges() {
    // Writing to a file that was deleted or moved away would be lost.
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
      errorCode_ = SQLITE_READONLY_DBMOVED;
      error_ = "the file was moved or deleted";
      return false;
    }
    bool ok = run(Stmt::Begin);
    if (ok && clearPending_) ok = run(Stmt::Clear);
    if (ok) {
      sqlite3_stmt* upsert = stmt(Stmt::Upsert);
      ok = upsert != nullptr;
      for (std::size_t n = 0; ok && n < dirty_.size(); ++n) {
        std::uint32_t i = dirty_[n];
        const std::string& name = names_[i];
        sqlite3_bind_text(upsert, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, slots_[i].value);
        ok = run(Stmt::Upsert);
      }
    }
    if (ok) ok = run(Stmt::Commit);
    if (!ok && !sqlite3_get_autocommit(db_)) {
      int code = errorCode_;
      std::string message = error_;
      run(Stmt::Rollback);
      errorCode_ = code;
      error_ = std::move(message);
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
    error_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  }

  // Sorts the last SQLite error: a file that is not a database or fails its
  // checks is damaged; anything else (permissions, locks, I/O) may pass.
  Outcome classify() const {
    int primary = errorCode_ & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Outcome::Damaged : Outcome::Unavailable;
  }

  Outcome damaged(std::string what) {
    error_ = std::move(what);
    return Outcome::Damaged;
  }

  Outcome unavailable(std::string what) {
    error_ = std::move(what);
    return Outcome::Unavailable;
  }

  void reportFailure(const std::string& what) {
    if (failing_) return;
    failing_ = true;
    log_.line("prefs: " + what + "; keeping changes in memory and retrying");
  }

  void resetMemory() {
    for (Slot& s : slots_) s = Slot{};
    dirty_.clear();
  }

  // Renames the file (and its log, index and journal siblings) to the first
  // free `prefs.sqlite.damaged-<N>`.
  fs::path moveAside(std::error_code& ec) {
    auto with = [](fs::path p, const std::string& suffix) {
      p += suffix;
      return p;
    };
    auto present = [](const fs::path& p) {
      std::error_code ignored;
      return fs::exists(fs::symlink_status(p, ignored));
    };
    static const std::array<std::string, 4> kSiblings = {"", "-wal", "-shm", "-journal"};
    fs::path target;
    for (int n = 1;; ++n) {
      target = with(file_, ".damaged-" + std::to_string(n));
      bool taken = false;
      for (const auto& suffix : kSiblings) taken = taken || present(with(target, suffix));
      if (!taken) break;
    }
    for (const auto& suffix : kSiblings) {
      fs::path from = with(file_, suffix);
      if (!suffix.empty() && !present(from)) continue;
      fs::rename(from, with(target, suffix), ec);
      if (ec) return {};
    }
    return target;
  }

  void close() {
    for (auto& s : stmts_) {
      sqlite3_finalize(s);
      s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }
};

}  // namespace

std::unique_ptr<PrefStore> openSqlitePrefStore(const std::filesystem::path& dir, Log& log) {
  auto store = std::make_unique<SqlitePrefStore>(dir, log);
  store->open();
  return store;
}

void setPrefStoreDiskFull(PrefStore& store, bool full) {
  if (auto* sqlite = dynamic_cast<SqlitePrefStore*>(&store)) sqlite->setDiskFull(full);
}

}  // namespace er
