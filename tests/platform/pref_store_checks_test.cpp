// What the SQLite store checks beyond a file that opens: a second process on
// the same folder, values out of their key's range, entries whose checksum
// fails, a damaged file whose rows are mostly readable, and folders where its
// log or index go.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "pref_store_support.hpp"
#include "save/pref_store.hpp"

extern char** environ;

namespace er {
namespace {

using namespace prefs_test;

// prefs_crash_child playing frames on a folder, its reports read as they come.
class PlayingChild {
 public:
  explicit PlayingChild(const fs::path& dir) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::string program = PREFS_CRASH_CHILD, dirArg = dir.string();
    char* argv[] = {program.data(), dirArg.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~PlayingChild() {
    kill();
    close(out_);
  }
  PlayingChild(const PlayingChild&) = delete;
  PlayingChild& operator=(const PlayingChild&) = delete;

  // Waits until the child has committed frame `n` (bounded by the clock, see
  // readUntil); returns the last frame it reported.
  int waitForFrame(int n) {
    readUntil(out_, pending_, [&](std::string& text) {
      for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1))
        last_ = std::stoi(text.substr(0, end));
      return last_ >= n;
    });
    return last_;
  }
  // SIGKILL: the child ends without a word, as a crash would.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int out_ = -1;
  int last_ = 0;
  std::string pending_;
};

// Two copies of the game on one folder: the second reads the save, writes
// nothing while the first runs (not even a new game's delete-all), says the
// save is in use, and saves by itself once the first has gone, however it went.
TEST_F(SqlitePrefs, ASecondProcessReadsWritesNothingAndTakesOverWhenTheFirstEnds) {
  PlayingChild first(dir_);
  ASSERT_GE(first.waitForFrame(25), 25);

  auto second = open();
  EXPECT_THAT(second->takeNotices(), ElementsAre(SaveNotice::StoppedInUse));
  EXPECT_THAT(drain(), ElementsAre(AllOf(Mentions(file_.string()), Mentions("another copy of the game"))));
  EXPECT_GE(get(*second, "FRAME", 0), 25) << "the second copy reads the first one's save";

  second->deleteAll();  // a new game, confirmed in the second copy
  set(*second, "KEY_DATE2", 1);
  for (int frame = 0; frame < 120; ++frame) second->commit();
  EXPECT_TRUE(second->pending());
  int later = first.waitForFrame(get(*second, "FRAME", 0) + 400);
  first.kill();
  {
    RawDb raw(file_);
    EXPECT_GE(std::stoi(raw.exec("SELECT value FROM prefs WHERE key = 'FRAME'")), later)
        << "the first copy's progress is all there";
  }
  EXPECT_THAT(drain(), IsEmpty()) << "told once";

  EXPECT_THAT(framesUntilSaved(*second), AllOf(Ge(1), Le(kRetryFrames)));
  EXPECT_THAT(second->takeNotices(), ElementsAre(SaveNotice::Resumed));
  EXPECT_THAT(drain(), ElementsAre(Mentions("resumed")));
  second.reset();
  EXPECT_EQ(open()->dump(), (Dump{{"KEY_DATE2", 1}}));
}

// Within one process, stores of one folder share its lock (tests and tools
// open a folder twice; only another process is kept out).
TEST_F(SqlitePrefs, OneProcessSharesItsLock) {
  auto a = open();
  set(*a, "K", 1);
  a->commit();
  auto b = open();
  EXPECT_THAT(b->takeNotices(), IsEmpty());
  set(*b, "K", 2);
  b->commit();
  EXPECT_FALSE(b->pending());
  EXPECT_THAT(drain(), IsEmpty());
}

std::vector<KnownKey> flags(std::initializer_list<const char*> names) {
  std::vector<KnownKey> keys;
  for (const char* n : names) keys.push_back(KnownKey{n, 0, 1, 0});
  return keys;
}

// A value outside its key's range, or no integer at all, reads as the key's
// default, alone: the others load as they are. The odd value is logged and
// kept in the file beside its key, also across a new game.
TEST_F(SqlitePrefs, ValuesOutOfRangeReadAsTheDefaultAndAreKeptAside) {
  fs::create_directories(dir_);
  RawDb(file_).exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID");
  RawDb(file_).exec(
      "INSERT INTO prefs VALUES ('KEY_DATE2', 7), ('KEY_T1OPEN', 1), ('KEY_T2OPEN', 999), ('KEY_T3OPEN', -1), "
      "('KEY_T4OPEN', 'one'), ('KEY_T5OPEN', 1.5), ('KEY_T6OPEN', 0), ('KEY_T7OPEN', 4294967297)");
  auto keys = flags(
      {"KEY_DATE2", "KEY_T1OPEN", "KEY_T2OPEN", "KEY_T3OPEN", "KEY_T4OPEN", "KEY_T5OPEN", "KEY_T6OPEN", "KEY_T7OPEN"});
  {
    auto store = openSqlitePrefStore(dir_, log_, keys);
    EXPECT_EQ(store->dump(), (Dump{{"KEY_DATE2", 0},
                                   {"KEY_T1OPEN", 1},
                                   {"KEY_T2OPEN", 0},
                                   {"KEY_T3OPEN", 0},
                                   {"KEY_T4OPEN", 0},
                                   {"KEY_T5OPEN", 0},
                                   {"KEY_T6OPEN", 0},
                                   {"KEY_T7OPEN", 0}}));
    EXPECT_THAT(drain(), ElementsAre(AllOf(Mentions("read 6 entries"), Mentions("KEY_DATE2 holds 7, outside 0..1"),
                                           Mentions("KEY_T2OPEN holds 999"), Mentions("KEY_T3OPEN holds -1"),
                                           Mentions("KEY_T4OPEN does not hold an integer"))));
    store->commit();
    EXPECT_FALSE(store->pending());
  }
  const std::string aside = "SELECT key, value FROM prefs WHERE key LIKE '%#aside' ORDER BY key";
  const std::string kept =
      "KEY_DATE2#aside|7;KEY_T2OPEN#aside|999;KEY_T3OPEN#aside|-1;KEY_T4OPEN#aside|one;KEY_T5OPEN#aside|1.5;"
      "KEY_T7OPEN#aside|4294967297";
  EXPECT_EQ(RawDb(file_).exec(aside), kept);
  EXPECT_EQ(RawDb(file_).exec("SELECT value FROM prefs WHERE key = 'KEY_T2OPEN'"), "0");
  {
    auto store = openSqlitePrefStore(dir_, log_, keys);
    EXPECT_THAT(drain(), IsEmpty()) << "the reset is written back: the next start reads no odd value";
    store->deleteAll();
    store->commit();
  }
  EXPECT_EQ(RawDb(file_).exec(aside), kept) << "a new game keeps what was set aside";
  EXPECT_EQ(RawDb(file_).exec("SELECT count(*) FROM prefs"), "6");
}

// Damage inside an entry is found by its checksum. The checksum of a flag
// names its value, so a changed value, and an entry whose name was changed,
// read as saved; a changed checksum (or a damaged entry of a key whose range
// is too wide to try every value) reads as the default. Each is logged, and
// an older save's entries, without checksums, read as they are.
TEST_F(SqlitePrefs, EntriesFailingTheirChecksumAreReadFromItOrAsTheDefault) {
  auto keys = flags({"KEY_A", "KEY_B", "KEY_C", "KEY_D", "KEY_OLD"});
  keys.push_back(KnownKey{"KEY_WIDE", 0, 100000, 0});
  {
    auto store = openSqlitePrefStore(dir_, log_, keys);
    for (const char* k : {"KEY_A", "KEY_B", "KEY_C", "KEY_D"}) set(*store, k, 1);
    set(*store, "KEY_A", 0);
    set(*store, "KEY_WIDE", 70000);
    store->commit();
  }
  {
    RawDb raw(file_);
    raw.exec("UPDATE prefs SET value = 1 WHERE key = 'KEY_A'");                // 0 became 1
    raw.exec("UPDATE prefs SET value = value + 256 WHERE key = 'KEY_B#sum'");  // its checksum changed
    raw.exec("UPDATE prefs SET key = 'KEY_XX' WHERE key = 'KEY_C'");           // its name changed
    raw.exec("UPDATE prefs SET value = 70001 WHERE key = 'KEY_WIDE'");
    raw.exec("INSERT INTO prefs VALUES ('KEY_OLD', 1)");  // written by an older build
  }
  auto store = openSqlitePrefStore(dir_, log_, keys);
  EXPECT_EQ(store->dump(),
            (Dump{{"KEY_A", 0}, {"KEY_B", 0}, {"KEY_C", 1}, {"KEY_D", 1}, {"KEY_OLD", 1}, {"KEY_WIDE", 0}}));
  EXPECT_THAT(drain(),
              ElementsAre(Mentions("ignored 1 entries"),
                          AllOf(Mentions("read 2 entries"), Mentions("KEY_A = 0 (it held 1)"),
                                Mentions("KEY_C = 1 (its entry is missing)")),
                          AllOf(Mentions("read 2 entries"), Mentions("as their defaults"),
                                Mentions("KEY_B fails its checksum"), Mentions("KEY_WIDE fails its checksum"))));
  store->commit();
  EXPECT_EQ(RawDb(file_).exec("SELECT count(*) FROM prefs WHERE key = 'KEY_OLD#sum'"), "1")
      << "an older entry gets its checksum";
  EXPECT_EQ(RawDb(file_).exec("SELECT key, value FROM prefs WHERE key LIKE '%#aside' ORDER BY key"),
            "KEY_A#aside|1;KEY_B#aside|1;KEY_WIDE#aside|70001");
}

// Every single-byte change of a saved file, anywhere in it: no key ever reads
// a value other than the one saved without it being logged. (A change may
// leave the file unreadable as a database; then it is set aside and what
// could be read is kept.)
TEST_F(SqlitePrefs, NoChangedByteIsReadAsTruthInSilence) {
  std::vector<KnownKey> keys;
  std::map<std::string, int> saved;
  for (int n = 1; n <= 117; ++n) {
    std::string name = "KEY_FLAG" + std::to_string(n);
    keys.push_back(KnownKey{name, 0, 1, 0});
    saved[name] = n % 3 == 0 ? 1 : 0;
  }
  {
    auto store = openSqlitePrefStore(dir_, log_, keys);
    for (const auto& [k, v] : saved) set(*store, k, v);
    store->commit();
  }
  RawDb(file_).exec("PRAGMA wal_checkpoint(TRUNCATE)");
  const std::string original = readFile(file_);
  ASSERT_GT(original.size(), 4096u);
  int silent = 0, logged = 0, exact = 0, setAside = 0, lostKeys = 0, tried = 0;
  std::vector<std::size_t> silentAt;
  // Every 47th byte after the file header (its first 100 bytes are checked
  // before the file is opened); PREFS_FLIP_EVERY=1 tries every one.
  const char* every = std::getenv("PREFS_FLIP_EVERY");
  const std::size_t step = every ? std::max(1ul, std::stoul(every)) : 47;
  for (std::size_t at = 100; at < original.size(); at += step) {
    ++tried;
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::string bytes = original;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    writeFile(file_, bytes);
    auto store = openSqlitePrefStore(dir_, log_, keys);
    auto lines = drain();
    bool wrong = false;
    for (const auto& [k, v] : saved)
      if (get(*store, k, 0) != v) {
        wrong = true;
        ++lostKeys;
      }
    bool aside = fs::exists(withSuffix(file_, ".damaged-1"));
    if (aside) ++setAside;
    if (!wrong)
      ++exact;
    else if (lines.empty()) {
      ++silent;
      silentAt.push_back(at);
    } else {
      ++logged;
    }
  }
  RecordProperty("changes_tried", tried);
  RecordProperty("read_exactly", exact);
  RecordProperty("keys_reset_and_logged", logged);
  RecordProperty("set_aside", setAside);
  std::printf(
      "%d changed bytes of %zu: read exactly %d, some key reset and logged %d (%d keys in all), file set aside %d, "
      "wrong in silence %d\n",
      tried, original.size() - 100, exact, logged, lostKeys, setAside, silent);
  EXPECT_EQ(silent, 0) << "first at byte " << (silentAt.empty() ? 0 : silentAt.front());
}

// A damaged file whose rows are mostly readable: it is set aside as it was,
// and play continues with every row that could be read, in a new file.
TEST_F(SqlitePrefs, ADamagedFileKeepsWhatCanBeRead) {
  fs::create_directories(dir_);
  makeStoreFile(file_, 1000);  // KEY_NUMBER_1 ... KEY_NUMBER_1000 = 1 ... 1000, on several pages
  std::string bytes = readFile(file_);
  const std::size_t pages = bytes.size() / 4096;
  ASSERT_GT(pages, 6u);
  // One leaf page in the middle of the table becomes noise.
  bytes.replace((pages / 2) * 4096, 4096, randomBytes(4096, 9));
  writeFile(file_, bytes);

  auto store = open();
  auto lines = drain();
  ASSERT_THAT(lines, ElementsAre(AllOf(Mentions("damaged"), Mentions("moved it aside to prefs.sqlite.damaged-1"),
                                       Mentions("entries that could still be read"))));
  EXPECT_THAT(store->takeNotices(), ElementsAre(SaveNotice::MovedAside));
  EXPECT_TRUE(readFile(withSuffix(file_, ".damaged-1")) == bytes) << "the damaged file is kept as it was";
  std::size_t kept = store->count();
  RecordProperty("rows_kept_of_1000", static_cast<int>(kept));
  EXPECT_GT(kept, 800u);
  EXPECT_LT(kept, 1000u);
  for (const auto& [k, v] : store->dump()) EXPECT_EQ("KEY_NUMBER_" + std::to_string(v), k) << "a kept row is intact";
  store.reset();
  EXPECT_EQ(open()->count(), kept) << "what was kept is in the new file";
  EXPECT_THAT(drain(), IsEmpty());
}

// Only a full check finds damage in the free pages (reading the keys never
// visits them, but the next write would reuse them): every key is kept.
TEST_F(SqlitePrefs, DamagedFreePagesLoseNoKey) {
  fs::create_directories(dir_);
  makeStoreFile(file_, 1000);
  RawDb(file_).exec("DELETE FROM prefs WHERE key > 'KEY_NUMBER_5'");
  const std::string rows = RawDb(file_).exec("SELECT count(*) FROM prefs");
  std::string bytes = readFile(file_);
  auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
  std::uint32_t trunk = byte(32) << 24 | byte(33) << 16 | byte(34) << 8 | byte(35);
  ASSERT_GT(trunk, 1u) << "the file should have free pages";
  bytes.replace((trunk - 1) * 4096, 4096, randomBytes(4096, 7));
  writeFile(file_, bytes);
  auto store = open();
  EXPECT_THAT(drain(), ElementsAre(AllOf(Mentions("integrity check"), Mentions("kept the " + rows + " entries"))));
  EXPECT_EQ(std::to_string(store->count()), rows);
  EXPECT_TRUE(fs::exists(withSuffix(file_, ".damaged-1")));
}

// A folder where the log or the index goes holds nothing of the save: it
// alone is moved aside, and the save is read from its intact file.
TEST_F(SqlitePrefs, AFolderInPlaceOfTheLogOrIndexIsMovedAsideAlone) {
  for (std::string suffix : {"-wal", "-shm"}) {
    SCOPED_TRACE(suffix);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    makeStoreFile(file_, 3);
    fs::create_directories(withSuffix(file_, suffix) / "inside");
    auto store = open();
    EXPECT_EQ(store->count(), 3u);
    EXPECT_THAT(store->takeNotices(), IsEmpty());
    EXPECT_THAT(drain(), ElementsAre(AllOf(Mentions(suffix + " to prefs.sqlite.damaged-1" + suffix),
                                           Mentions("the save itself is kept"))));
    EXPECT_TRUE(fs::is_directory(withSuffix(file_, ".damaged-1" + suffix) / "inside"));
    EXPECT_FALSE(fs::exists(withSuffix(file_, ".damaged-1")));
    set(*store, "KEY_T1OPEN", 1);
    store->commit();
    EXPECT_FALSE(store->pending());
    EXPECT_THAT(drain(), IsEmpty());
  }
}

}  // namespace
}  // namespace er
