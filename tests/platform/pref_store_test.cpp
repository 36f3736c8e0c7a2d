#include "save/pref_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/log.hpp"
#include "pref_store_support.hpp"
#include "prefs_crash_plan.hpp"

// POSIX leaves this declaration to the program. runAndKill passes it on so that the child gets the
// same environment as the tests.
extern char** environ;

namespace er {
namespace {

using namespace prefs_test;

// --- the in-memory part shared by every store ------------------------------

TEST(PrefStore, KeysValuesDumpAndDeleteAll) {
  auto store = makeMemoryPrefStore();
  // Resolving the same name twice must give equal keys, because callers hold on to a key instead
  // of looking the name up again.
  PrefKey a = store->key("KEY_A");
  EXPECT_EQ(store->key("KEY_A"), a);
  EXPECT_FALSE(store->key("KEY_B") == a);
  EXPECT_EQ(store->keyName(a), "KEY_A");

  // Reading with a fallback must not create the entry, which the has() check after it confirms.
  EXPECT_EQ(store->get(a, 7), 7);
  EXPECT_FALSE(store->has(a));
  EXPECT_EQ(store->get(PrefKey{}, 3), 3);
  store->set(PrefKey{}, 1);  // an unresolved key is ignored
  EXPECT_EQ(store->count(), 0u);

  set(*store, "KEY_C", 2);
  set(*store, "KEY_A", -1);
  set(*store, "KEY_B", 0);  // 0 is a value like any other
  store->commit();
  // The values were set in the order C, A, B; the dump is sorted by name.
  EXPECT_EQ(store->dump(), (Dump{{"KEY_A", -1}, {"KEY_B", 0}, {"KEY_C", 2}}));
  EXPECT_EQ(store->count(), 3u);
  EXPECT_TRUE(store->has(store->key("KEY_B")));

  store->deleteAll();
  EXPECT_EQ(store->count(), 0u);
  // `a` was resolved before the delete and must stay usable: deleteAll removes values, not the
  // meaning of keys.
  EXPECT_EQ(store->get(a, 5), 5);
  EXPECT_TRUE(store->dump().empty());
  set(*store, "KEY_DATE2", 1);
  EXPECT_EQ(store->dump(), (Dump{{"KEY_DATE2", 1}}));
}

// Records what each commit would have to write.
class RecordingStore : public PrefStore {
 public:
  struct Frame {
    bool clear;
    std::vector<std::string> writes;
    // The comparison and the stream operator let the test compare whole lists of frames and print
    // them readably when they differ.
    friend bool operator==(const Frame&, const Frame&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Frame& f) {
      o << (f.clear ? "clear+" : "") << "{";
      for (const auto& w : f.writes) o << w << " ";
      return o << "}";
    }
  };
  std::vector<Frame> frames;
  // Copies the base class's pending state before markClean resets it. Without markClean, the next
  // frame would list the same writes again.
  void commit() override {
    Frame f{clearPending_, {}};
    // dirty_ holds indexes into names_, so the frames can be compared by name.
    for (auto i : dirty_) f.writes.push_back(names_[i]);
    frames.push_back(f);
    markClean();
  }
};

// Each commit yields one recorded frame, so the expected list at the end reads as a history of the
// calls.
TEST(PrefStore, OnlyRealChangesArePending) {
  RecordingStore s;
  set(s, "A", 1);
  set(s, "B", 1);
  set(s, "A", 1);
  set(s, "A", 2);
  s.commit();
  set(s, "A", 2);  // what every frame does: write everything, unchanged
  set(s, "B", 1);
  s.commit();
  s.deleteAll();
  set(s, "B", 1);  // B held 1 before, but the delete removed it
  s.commit();
  set(s, "A", 3);
  s.deleteAll();  // drops A's pending write
  s.commit();
  s.commit();
  using F = RecordingStore::Frame;
  // Frame by frame: A was set three times but is written once, with B; rewriting equal values
  // leaves nothing; after a delete, B is written again although its value is the same; a delete
  // after setting A leaves only the clear; and a commit with no change since the last one is
  // empty.
  EXPECT_EQ(s.frames, (std::vector<F>{{false, {"A", "B"}}, {false, {}}, {true, {"B"}}, {true, {}}, {false, {}}}));
  EXPECT_EQ(s.dump(), Dump{});
}

// A record lists what was asked for and what changed, each key once: an
// unchanged write (what every frame does) is no write, a delete is a write of
// every key that held a value, and nothing is noted once it is detached.
TEST(PrefStore, AccessRecordNotesReadsAndRealChanges) {
  auto store = makeMemoryPrefStore();
  PrefKey a = store->key("A"), b = store->key("B"), c = store->key("C");
  store->set(a, 1);
  PrefAccessRecord rec;
  store->setAccessRecord(&rec);
  EXPECT_EQ(store->get(b, 0), 0);
  EXPECT_TRUE(store->has(a));
  store->get(b, 0);
  store->set(a, 1);  // unchanged
  store->set(c, 1);
  store->set(c, 0);  // written again: still listed once, with the value before its first write
  store->set(b, 1);
  EXPECT_EQ(rec.read, (std::vector<std::uint32_t>{b.index, a.index}));
  EXPECT_EQ(rec.written, (std::vector<std::uint32_t>{c.index, b.index}));
  EXPECT_EQ(rec.before, (std::vector<int>{0, 0}));
  rec.clear();
  store->deleteAll();
  EXPECT_EQ(rec.written, (std::vector<std::uint32_t>{a.index, b.index, c.index}));
  EXPECT_EQ(rec.before, (std::vector<int>{1, 1, 0}));
  rec.clear();
  store->setAccessRecord(nullptr);
  store->set(a, 5);
  store->get(a, 0);
  EXPECT_TRUE(rec.read.empty() && rec.written.empty());
}

// --- the SQLite store ---------------------------------------------------------

TEST_F(SqlitePrefs, KeepsValuesInItsFileAcrossReopens) {
  dir_ = root_ / "not" / "yet" / "there";
  file_ = dir_ / "prefs.sqlite";
  {
    auto store = open();
    set(*store, "KEY_T1OPEN", 1);
    set(*store, "KEY_DATE2", 1);
    set(*store, "KEY_NEG", -5);
    store->commit();
    set(*store, "KEY_LAST", 7);  // not committed: closing the store writes it
  }
  ASSERT_TRUE(fs::is_regular_file(file_));
  {
    RawDb raw(file_);
    EXPECT_EQ(raw.exec("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.exec("SELECT name, type, pk FROM pragma_table_info('prefs')"), "key|TEXT|1;value|INTEGER|0");
    EXPECT_EQ(raw.exec("SELECT key, value FROM prefs WHERE key NOT LIKE '%#sum' ORDER BY key"),
              "KEY_DATE2|1;KEY_LAST|7;KEY_NEG|-5;KEY_T1OPEN|1");
    EXPECT_EQ(raw.exec("SELECT count(*) FROM prefs WHERE key LIKE '%#sum'"), "4") << "each entry has its checksum";
  }
  auto store = open();
  EXPECT_EQ(store->dump(), (Dump{{"KEY_DATE2", 1}, {"KEY_LAST", 7}, {"KEY_NEG", -5}, {"KEY_T1OPEN", 1}}));
  set(*store, "KEY_NEG", 0);
  store->commit();
  store.reset();
  EXPECT_EQ(get(*open(), "KEY_NEG"), 0);
  EXPECT_THAT(drain(), IsEmpty());
}

TEST_F(SqlitePrefs, DeleteAllAndTheFramesLaterSetsCommitTogether) {
  auto store = open();
  set(*store, "A", 1);
  set(*store, "B", 1);
  store->commit();
  // A gets the value it had before the delete. It must still be written, or it would be missing
  // from the file, while B must be gone.
  store->deleteAll();
  set(*store, "KEY_DATE2", 1);
  set(*store, "A", 1);
  store->commit();
  EXPECT_EQ(open()->dump(), (Dump{{"A", 1}, {"KEY_DATE2", 1}}));
  store->deleteAll();
  store->commit();
  EXPECT_EQ(open()->count(), 0u);
  EXPECT_THAT(drain(), IsEmpty());
}

// While another connection holds the write lock, any transaction the store
// began would fail; a frame that changes nothing must not notice.
TEST_F(SqlitePrefs, UnchangedFrameMakesNoSqliteCall) {
  auto store = open();
  std::vector<PrefKey> keys;
  for (int i = 0; i < 116; ++i) keys.push_back(store->key("KEY_" + std::to_string(i)));
  for (auto k : keys) store->set(k, 1);
  store->commit();

  RawDb other(file_);
  // Takes the write lock at once, without waiting for a first write.
  other.exec("BEGIN IMMEDIATE");
  for (int frame = 0; frame < 3; ++frame) {
    for (auto k : keys) store->set(k, 1);
    store->commit();
  }
  EXPECT_THAT(drain(), IsEmpty());
  // The counterpart to the silent frames: one real change does run into the lock. Without this,
  // the empty log above could simply mean that the lock stopped nothing.
  store->set(keys[5], 0);
  store->commit();
  EXPECT_THAT(drain(), ElementsAre(AllOf(Mentions(file_.string()), Mentions("locked"))));
  other.exec("ROLLBACK");
}

// Writing stops mid-session; play goes on from memory, the failure is logged
// once, and once writing works again everything pending reaches the file.
struct MidSessionFailure {
  const char* name;
  const char* logged;  // part of the failure's log line
  SaveNotice notice;   // what the player is told
  // The last argument is a slot owned by the test. It lets a connection opened by breakIt stay
  // alive, lock included, until repair runs.
  std::function<void(PrefStore&, const fs::path& dir, std::unique_ptr<RawDb>&)> breakIt;
  std::function<void(PrefStore&, const fs::path& dir, std::unique_ptr<RawDb>&)> repair;
};

// GoogleTest finds this through the type's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const MidSessionFailure& f, std::ostream* os) { *os << f.name; }

class SqlitePrefsMidSession : public SqlitePrefs, public ::testing::WithParamInterface<MidSessionFailure> {};

TEST_P(SqlitePrefsMidSession, KeepsChangesInMemoryAndWritesThemOnceItCan) {
  const auto& failure = GetParam();
  auto store = open();
  std::unique_ptr<RawDb> other;
  // After the repair, the next commit writes everything pending, and the file
  // then holds exactly what memory holds.
  auto expectSavedOnRepair = [&] {
    failure.repair(*store, dir_, other);
    EXPECT_THAT(framesUntilSaved(*store), AllOf(Ge(1), Le(kRetryFrames)));
    EXPECT_THAT(drain(), ElementsAre(AllOf(Mentions(file_.string()), Mentions("resumed"))));
    EXPECT_THAT(store->takeNotices(), ElementsAre(failure.notice, SaveNotice::Resumed));
    EXPECT_EQ(open()->dump(), store->dump());
    EXPECT_THAT(drain(), IsEmpty());
  };
  for (int i = 0; i < 10; ++i) set(*store, "K" + std::to_string(i), 1);
  store->commit();
  ASSERT_THAT(drain(), IsEmpty());

  failure.breakIt(*store, dir_, other);
  for (int i = 0; i < 300; ++i) set(*store, "LONG_KEY_NAME_" + std::to_string(i), i);
  store->commit();
  EXPECT_THAT(drain(), ElementsAre(AllOf(Mentions(file_.string()), Mentions(failure.logged))));
  set(*store, "K0", 5);
  for (int frame = 0; frame < 10; ++frame) store->commit();
  EXPECT_THAT(drain(), IsEmpty()) << "a failure is reported once, not every frame";
  EXPECT_EQ(get(*store, "K0"), 5);
  EXPECT_EQ(get(*store, "LONG_KEY_NAME_299"), 299);
  EXPECT_EQ(store->count(), 310u);
  expectSavedOnRepair();

  // A new game while the file cannot be written.
  failure.breakIt(*store, dir_, other);
  store->deleteAll();
  for (int i = 0; i < 400; ++i) set(*store, "OTHER_LONG_KEY_NAME_" + std::to_string(i), i + 1);
  set(*store, "K1", 1);
  for (int frame = 0; frame < 10; ++frame) store->commit();
  EXPECT_THAT(drain(), ElementsAre(Mentions(failure.logged)));
  EXPECT_EQ(get(*store, "K0"), -999);
  EXPECT_EQ(store->count(), 401u);
  expectSavedOnRepair();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SqlitePrefsMidSession,
    ::testing::Values(MidSessionFailure{"DiskFull", "full", SaveNotice::StoppedDiskFull,
                                        [](PrefStore& s, auto&, auto&) { setPrefStoreDiskFull(s, true); },
                                        [](PrefStore& s, auto&, auto&) { setPrefStoreDiskFull(s, false); }},
                      MidSessionFailure{"LockedByAnotherProcess", "locked", SaveNotice::StoppedInUse,
                                        [](PrefStore&, const fs::path& dir, std::unique_ptr<RawDb>& other) {
                                          other = std::make_unique<RawDb>(dir / "prefs.sqlite");
                                          other->exec("BEGIN IMMEDIATE");
                                        },
                                        [](PrefStore&, auto&, std::unique_ptr<RawDb>& other) {
                                          other->exec("ROLLBACK");
                                          other.reset();
                                        }},
                      // The folder is moved away and a file put in its place: the open file
                      // would still take writes, but nobody would find them there. The
                      // repair gives an empty folder, so the whole state must be rewritten.
                      MidSessionFailure{"FolderReplacedByAFile", "moved", SaveNotice::StoppedUnavailable,
                                        [](PrefStore&, const fs::path& dir, auto&) {
                                          fs::remove_all(withSuffix(dir, ".moved"));
                                          fs::rename(dir, withSuffix(dir, ".moved"));
                                          writeFile(dir, "not a folder");
                                        },
                                        [](PrefStore&, const fs::path& dir, auto&) { fs::remove(dir); }}),
    [](const auto& param) { return std::string(param.param.name); });

// The folder cannot be made or written when the store opens.
struct OpenFailure {
  const char* name;
  std::function<void(const fs::path& dir)> breakIt;
  std::function<void(const fs::path& dir)> repair;
};

void PrintTo(const OpenFailure& f, std::ostream* os) { *os << f.name; }

class SqlitePrefsUnwritableAtOpen : public SqlitePrefs, public ::testing::WithParamInterface<OpenFailure> {
 protected:
  void playsFromMemoryAndSavesOnceItCan(const OpenFailure& failure);
};

TEST_P(SqlitePrefsUnwritableAtOpen, PlaysFromMemoryAndSavesOnceItCan) {
  const auto& failure = GetParam();
  EXPECT_TRUE(asUnprivilegedUser(root_, [&] { playsFromMemoryAndSavesOnceItCan(failure); }));
}

void SqlitePrefsUnwritableAtOpen::playsFromMemoryAndSavesOnceItCan(const OpenFailure& failure) {
  failure.breakIt(dir_);
  auto store = open();
  EXPECT_THAT(drain(), ElementsAre(Mentions(file_.string())));
  EXPECT_EQ(store->count(), 0u);
  set(*store, "KEY_DATE2", 1);
  set(*store, "KEY_T3OPEN", 1);
  for (int frame = 0; frame < 5; ++frame) store->commit();
  set(*store, "KEY_T3OPEN", 0);
  store->commit();
  EXPECT_THAT(drain(), IsEmpty());
  EXPECT_EQ(get(*store, "KEY_DATE2"), 1);

  failure.repair(dir_);
  EXPECT_THAT(framesUntilSaved(*store), AllOf(Ge(1), Le(kRetryFrames)));
  EXPECT_THAT(drain(), ElementsAre(AllOf(Mentions(file_.string()), Mentions("resumed"))));
  store.reset();
  EXPECT_EQ(open()->dump(), (Dump{{"KEY_DATE2", 1}, {"KEY_T3OPEN", 0}}));
  EXPECT_THAT(drain(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SqlitePrefsUnwritableAtOpen,
    ::testing::Values(OpenFailure{"FileWhereTheFolderGoes", [](const fs::path& dir) { writeFile(dir, "x"); },
                                  [](const fs::path& dir) { fs::remove(dir); }},
                      OpenFailure{"ReadOnlyFolder",
                                  [](const fs::path& dir) {
                                    fs::create_directories(dir);
                                    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
                                  },
                                  [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_all); }}),
    [](const auto& param) { return std::string(param.param.name); });

// A file at the store's path that is not a usable store.
struct Damage {
  const char* name;
  std::function<void(const fs::path& file)> make;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// What stands at `p`, without following a link: a file's bytes, "<folder>" or
// "<link to TARGET>".
std::string describe(const fs::path& p) {
  fs::file_status st = fs::symlink_status(p);
  if (fs::is_symlink(st)) return "<link to " + fs::read_symlink(p).string() + ">";
  if (fs::is_directory(st)) return "<folder>";
  return readFile(p);
}

// A store of three keys with one byte of its header changed.
void setHeaderByte(const fs::path& file, std::size_t at, char value) {
  makeStoreFile(file, 3);
  std::string bytes = readFile(file);
  ASSERT_GT(bytes.size(), 100u);
  bytes[at] = value;
  writeFile(file, bytes);
}

class SqlitePrefsDamaged : public SqlitePrefs, public ::testing::WithParamInterface<Damage> {};

TEST_P(SqlitePrefsDamaged, IsMovedAsideAndPlayStartsEmpty) {
  fs::create_directories(dir_);
  GetParam().make(file_);
  // The file and its log must be kept as found. The index (-shm) is moved
  // along, but SQLite rebuilds it while reading, so its bytes may change.
  std::map<std::string, std::string> before;  // suffix -> contents
  for (std::string suffix : {"", "-wal", "-shm"})
    if (fs::path p = withSuffix(file_, suffix); fs::exists(fs::symlink_status(p))) before[suffix] = describe(p);

  auto store = open();
  EXPECT_THAT(drain(), ElementsAre(AllOf(Mentions(file_.string()), Mentions("damaged"),
                                         Mentions("moved it aside to prefs.sqlite.damaged-1"))));
  EXPECT_THAT(store->takeNotices(), ElementsAre(SaveNotice::MovedAside));
  EXPECT_EQ(store->count(), 0u);
  fs::path aside = withSuffix(file_, ".damaged-1");
  for (const auto& [suffix, contents] : before) {
    fs::path moved = withSuffix(aside, suffix);
    ASSERT_TRUE(fs::exists(fs::symlink_status(moved))) << moved;
    if (suffix == "-shm") continue;
    std::string now = describe(moved);
    EXPECT_TRUE(now == contents) << moved << " changed: " << contents.size() << " bytes before, " << now.size()
                                 << " after";
  }

  set(*store, "KEY_T1OPEN", 1);
  store->commit();
  store.reset();
  EXPECT_EQ(open()->dump(), (Dump{{"KEY_T1OPEN", 1}}));
  EXPECT_THAT(drain(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqlitePrefsDamaged,
    ::testing::Values(
        Damage{"GarbageWithLogAndIndex",
               [](const fs::path& f) {
                 writeFile(f, randomBytes(8192, 1));
                 writeFile(withSuffix(f, "-wal"), randomBytes(4000, 2));
                 writeFile(withSuffix(f, "-shm"), randomBytes(32768, 3));
               }},
        Damage{"Truncated",
               [](const fs::path& f) {
                 makeStoreFile(f, 1000);
                 fs::resize_file(f, 4096);
               }},
        // (A corrupt page among readable ones: pref_store_checks_test keeps what can be read.)
        Damage{"FolderInItsPlace", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
        Damage{"TextFile", [](const fs::path& f) { writeFile(f, "{\"KEY_T1OPEN\": 1}\n"); }},
        Damage{"AnotherProgramsDatabase",
               [](const fs::path& f) {
                 RawDb(f).exec("CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
               }},
        Damage{"PrefsTableOfAnotherLayout",
               [](const fs::path& f) { RawDb(f).exec("CREATE TABLE prefs (name TEXT, value TEXT)"); }},
        // SQLite opens these read-only or not at all, so nothing could ever be saved.
        Damage{"HeaderAsksForANewerWriteFormat", [](const fs::path& f) { setHeaderByte(f, 18, 3); }},
        Damage{"HeaderAsksForANewerSchemaFormat", [](const fs::path& f) { setHeaderByte(f, 47, 5); }},
        Damage{"OneByteFile", [](const fs::path& f) { writeFile(f, "x"); }},
        Damage{"DanglingLink", [](const fs::path& f) { fs::create_symlink(withSuffix(f, ".nowhere"), f); }},
        Damage{"LoopingLink", [](const fs::path& f) { fs::create_symlink(f.filename(), f); }},
        Damage{"LinkToAStoreElsewhere",
               [](const fs::path& f) {
                 fs::path elsewhere = f.parent_path().parent_path() / "elsewhere.sqlite";
                 makeStoreFile(elsewhere, 3);
                 fs::create_symlink(elsewhere, f);
               }}),
    [](const auto& param) { return std::string(param.param.name); });

// The game writes only inside its save folder: a link in place of the store
// is set aside, and the file it points to stays as it was.
TEST_F(SqlitePrefs, LinkInPlaceOfTheStoreIsNotFollowed) {
  fs::create_directories(dir_);
  fs::path elsewhere = root_ / "elsewhere.sqlite";
  makeStoreFile(elsewhere, 3);
  std::string before = readFile(elsewhere);
  fs::create_symlink(elsewhere, file_);
  {
    auto store = open();
    EXPECT_EQ(store->count(), 0u) << "nothing is read through the link";
    set(*store, "KEY_T1OPEN", 1);
    store->commit();
  }
  EXPECT_TRUE(readFile(elsewhere) == before);
  EXPECT_FALSE(fs::exists(withSuffix(elsewhere, "-wal")));
  EXPECT_TRUE(fs::is_symlink(withSuffix(file_, ".damaged-1")));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
  EXPECT_EQ(open()->dump(), (Dump{{"KEY_T1OPEN", 1}}));
}

TEST_F(SqlitePrefs, EveryDamagedFileIsKept) {
  fs::create_directories(dir_);
  writeFile(file_, randomBytes(5000, 5));
  // Opens, which moves the file aside, and closes at once, so the path can be overwritten with a
  // second damaged file.
  open().reset();
  writeFile(file_, randomBytes(6000, 6));
  open().reset();
  // The second file has to take the next number instead of replacing the first.
  EXPECT_THAT(drain(), ElementsAre(Mentions("damaged-1"), Mentions("damaged-2")));
  EXPECT_TRUE(readFile(withSuffix(file_, ".damaged-1")) == randomBytes(5000, 5));
  EXPECT_TRUE(readFile(withSuffix(file_, ".damaged-2")) == randomBytes(6000, 6));
}

// --- kill -9 at any moment -----------------------------------------------------

struct ChildRun {
  int lastReported = 0;  // the last frame the child said it had committed
  std::string output;
  // The raw status from waitpid. If the child could not be started it stays 0, which reads as a
  // normal exit and fails the caller's check for SIGKILL.
  int status = 0;
};

// Starts the child on `dir` and kills it `delay` after its start or, with
// `afterCommits` above 0, after it has reported that many committed frames:
// a slow start, as under a sanitizer, does not eat the time, and each such
// run moves the game on by at least that many frames however slow the
// machine (the delay alone would bring a slow one only a frame or two).
ChildRun runAndKill(const fs::path& dir, std::chrono::microseconds delay, int afterCommits) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::string program = PREFS_CRASH_CHILD, dirArg = dir.string();
  char* argv[] = {program.data(), dirArg.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  ChildRun run;
  char buf[4096];
  ssize_t n;
  EXPECT_EQ(rc, 0) << "cannot start " << program;
  if (rc == 0) {
    if (afterCommits > 0)
      readUntil(fds[0], run.output, [afterCommits](std::string& text) {
        return std::count(text.begin(), text.end(), '\n') >= afterCommits;
      });
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    waitpid(pid, &run.status, 0);
  }
  while ((n = read(fds[0], buf, sizeof buf)) > 0) run.output.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  // Only complete lines count: the kill may cut the last one short.
  std::size_t end = run.output.rfind('\n');
  if (end != std::string::npos) {
    std::size_t start = end == 0 ? std::string::npos : run.output.rfind('\n', end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    run.lastReported = std::stoi(run.output.substr(start, end - start));
  }
  return run;
}

// The kill moments are random; the seed is printed, and PREFS_KILL_SEED=N
// plays the same moments again.
TEST_F(SqlitePrefs, KilledAtAnyMomentReopensAtACompletedFrame) {
  const char* given = std::getenv("PREFS_KILL_SEED");
  const unsigned seed = given ? static_cast<unsigned>(std::stoul(given)) : std::random_device{}();
  std::printf("kill moments from seed %u (PREFS_KILL_SEED=%u repeats them)\n", seed, seed);
  std::fflush(stdout);
  RecordProperty("seed", std::to_string(seed));
  SCOPED_TRACE("seed " + std::to_string(seed) + " (PREFS_KILL_SEED repeats it)");
  std::mt19937 rng(seed);
  // One run in four is killed early, while the child starts, opens the store
  // and recovers the log the last one left; the others while it plays, some
  // time after one to eight frames of its own.
  std::uniform_int_distribution<int> delayUs(0, 6000), mode(0, 3), commits(1, 8);
  constexpr int kRuns = 200;
  int killedAfterCommits = 0, lastFrame = 0;
  for (int run = 0; run < kRuns; ++run) {
    const auto delay = std::chrono::microseconds(delayUs(rng));
    ChildRun child = runAndKill(dir_, delay, mode(rng) != 0 ? commits(rng) : 0);
    ASSERT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL)
        << "run " << run << ": the child stopped by itself (status " << child.status << ")";

    auto store = open();
    ASSERT_THAT(drain(), IsEmpty()) << "run " << run;
    int frame = get(*store, "FRAME", 0);
    ASSERT_GE(frame, child.lastReported) << "run " << run << ": a committed frame was lost";
    ASSERT_GE(frame, lastFrame) << "run " << run;
    auto want = crash_plan::stateAfter(frame);
    ASSERT_EQ(store->dump(), Dump(want.begin(), want.end())) << "run " << run << ": frame " << frame << " is torn";
    if (child.lastReported > lastFrame) ++killedAfterCommits;
    lastFrame = frame;
  }
  // Guards against a child that never got going.
  EXPECT_GT(killedAfterCommits, kRuns / 2);
  EXPECT_GT(lastFrame, 4 * crash_plan::kFlags) << "the runs should reach the full set of flags";
  RecordProperty("frames", lastFrame);
  RecordProperty("runs_killed_after_commits", killedAfterCommits);
}

}  // namespace
}  // namespace er
