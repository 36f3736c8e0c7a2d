// The SQLite store under faults: small and full disks, saves that cannot be
// written, a store that keeps failing, stores of foreign keys, file modes.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "pref_store_support.hpp"
#include "save/pref_store.hpp"

namespace er {
namespace {

using namespace prefs_test;
using ::testing::Lt;

std::string flagKey(int n) { return "KEY_FLAG" + std::to_string(n); }

// The game's frame: every key written, changed or not.
struct GameKeys {
  std::vector<PrefKey> keys;
  std::vector<int> values;
  explicit GameKeys(PrefStore& store) {
    for (int n = 0; n < 117; ++n) keys.push_back(store.key(flagKey(n)));
    values.assign(keys.size(), 0);
  }
  void frame(PrefStore& store) {
    for (std::size_t i = 0; i < keys.size(); ++i) store.set(keys[i], values[i]);
    store.commit();
  }
  // One flag more set, then some frames of looking around.
  void solve(PrefStore& store, int n, int framesAfter = 20) {
    values[static_cast<std::size_t>(n)] = 1;
    for (int f = 0; f < framesAfter; ++f) frame(store);
  }
  Dump expected() const {
    Dump d;
    for (std::size_t i = 0; i < keys.size(); ++i) d.emplace_back(flagKey(static_cast<int>(i)), values[i]);
    std::sort(d.begin(), d.end());
    return d;
  }
};

std::uintmax_t sizeOr0(const fs::path& p) {
  std::error_code ec;
  auto n = fs::file_size(p, ec);
  return ec ? 0 : n;
}

class SqlitePrefsSmallDisk : public SqlitePrefs {
 protected:
  void SetUp() override {
    SqlitePrefs::SetUp();
    if (!SmallDisk::available()) GTEST_SKIP() << "mounting a small file system needs root (CI runs as root)";
    disk_ = std::make_unique<SmallDisk>(root_ / "disk", 192 * 1024);
    ASSERT_TRUE(disk_->mounted());
    dir_ = root_ / "disk" / "save";
    file_ = dir_ / "prefs.sqlite";
  }
  void TearDown() override {
    disk_.reset();
    SqlitePrefs::TearDown();
  }
  std::unique_ptr<SmallDisk> disk_;
};

// A whole game's worth of saved frames fits on a 192 KB disk: the log beside
// the store stays small instead of growing with every saved frame.
TEST_F(SqlitePrefsSmallDisk, AWalkthroughLosesNothing) {
  auto store = open();
  GameKeys game(*store);
  store->deleteAll();  // a new game
  for (int n = 0; n < 60; ++n) game.solve(*store, n);
  EXPECT_THAT(store->takeNotices(), IsEmpty());
  std::uintmax_t log = sizeOr0(withSuffix(file_, "-wal"));
  EXPECT_THAT(log, Lt(64u * 1024)) << "the write-ahead log";
  RecordProperty("wal_bytes_after_walkthrough", std::to_string(log));
  RecordProperty("store_bytes_after_walkthrough", std::to_string(sizeOr0(file_)));
  store.reset();
  EXPECT_EQ(open()->dump(), game.expected());
  EXPECT_THAT(drain(), IsEmpty());
}

// Three hundred new games, each played a little: the log does not build up.
TEST_F(SqlitePrefsSmallDisk, ManyNewGamesKeepTheLogSmall) {
  auto store = open();
  GameKeys game(*store);
  for (int round = 0; round < 300; ++round) {
    store->deleteAll();
    game.values.assign(game.values.size(), 0);
    for (int n = 0; n < 3; ++n) game.solve(*store, (round + n) % 117, 2);
  }
  std::uintmax_t log = sizeOr0(withSuffix(file_, "-wal"));
  EXPECT_THAT(log, Lt(64u * 1024));
  RecordProperty("wal_bytes_after_300_new_games", std::to_string(log));
  store.reset();
  EXPECT_EQ(open()->dump(), game.expected());
  EXPECT_THAT(drain(), IsEmpty());
}

// The disk is full when the game starts; the player is told once. Once
// space is freed, the latest state is saved within a second, in the same
// process, and the rest of the game is saved too.
TEST_F(SqlitePrefsSmallDisk, SavingResumesWithinASecondOfTheDiskBeingFreed) {
  fs::path filler = disk_->fill();
  auto store = open();
  GameKeys game(*store);
  for (int n = 0; n < 20; ++n) game.solve(*store, n);
  EXPECT_THAT(store->takeNotices(), ElementsAre(SaveNotice::StoppedDiskFull));
  EXPECT_THAT(drain(), ElementsAre(AllOf(Mentions(file_.string()), Mentions("full"))));
  EXPECT_TRUE(store->pending());

  fs::remove(filler);
  int frames = 0;
  while (store->pending() && frames < 60) {
    game.frame(*store);
    ++frames;
  }
  EXPECT_FALSE(store->pending()) << "not saved within a second";
  RecordProperty("frames_to_resume", frames);
  EXPECT_THAT(store->takeNotices(), ElementsAre(SaveNotice::Resumed));
  // The disk fills up again: the store's own files have the room they need.
  disk_->fill();
  for (int n = 20; n < 100; ++n) game.solve(*store, n);
  EXPECT_THAT(store->takeNotices(), IsEmpty());
  store.reset();
  EXPECT_EQ(open()->dump(), game.expected());
}

// A long log left by an earlier run on a disk that is now full: opening the
// store gives its space back, so saving works at once.
TEST_F(SqlitePrefsSmallDisk, ALongLogFromAnEarlierRunIsGivenBack) {
  fs::create_directories(dir_);
  {
    RawDb raw(file_);
    raw.exec("PRAGMA journal_mode = WAL");
    raw.exec("PRAGMA wal_autocheckpoint = 0");
    raw.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID");
    raw.exec(
        "INSERT INTO prefs VALUES ('KEY_FLAG0', 0), ('KEY_FLAG1', 0), ('KEY_FLAG2', 0), ('KEY_FLAG3', 0), "
        "('KEY_FLAG4', 0)");
    raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");  // the file holds every page; the log only rewrites them
    for (int i = 0; i < 25; ++i)
      raw.exec("INSERT OR REPLACE INTO prefs VALUES ('KEY_FLAG" + std::to_string(i % 5) + "', " + std::to_string(i) +
               ")");
    // A connection closing last would copy the log in; a second one keeps it.
    RawDb other(file_);
    other.exec("SELECT count(*) FROM prefs");
    ASSERT_GT(sizeOr0(withSuffix(file_, "-wal")), 50u * 1024);
    fs::copy_file(file_, root_ / "db");
    fs::copy_file(withSuffix(file_, "-wal"), root_ / "wal");
    fs::copy_file(withSuffix(file_, "-shm"), root_ / "shm");
  }
  // What the killed run left: the file, its long log and its index.
  for (auto [from, to] : {std::pair{"db", ""}, {"wal", "-wal"}, {"shm", "-shm"}})
    fs::copy_file(root_ / from, withSuffix(file_, to), fs::copy_options::overwrite_existing);
  disk_->fill();
  auto store = open();
  EXPECT_EQ(get(*store, "KEY_FLAG4"), 24);
  set(*store, "KEY_FLAG9", 1);
  store->commit();
  EXPECT_FALSE(store->pending());
  EXPECT_THAT(store->takeNotices(), IsEmpty());
  EXPECT_THAT(drain(), IsEmpty());
}

// A save that cannot be written is still read: the title sees it and play
// goes on from memory; once it can be written, saving resumes by itself.
struct ReadOnlySave {
  const char* name;
  bool needsMount;  // needs a file system of its own, mounted read-only
  std::function<void(const fs::path& dir, SmallDisk* disk)> breakIt;
  std::function<void(const fs::path& dir, SmallDisk* disk)> repair;
};

void PrintTo(const ReadOnlySave& r, std::ostream* os) { *os << r.name; }

class SqlitePrefsReadOnly : public SqlitePrefs, public ::testing::WithParamInterface<ReadOnlySave> {
 protected:
  void readsAndResumes(const ReadOnlySave& how, SmallDisk* disk);
};

TEST_P(SqlitePrefsReadOnly, IsReadAndSavesOnceItCan) {
  const auto& how = GetParam();
  std::unique_ptr<SmallDisk> disk;
  if (how.needsMount) {
    if (!SmallDisk::available()) GTEST_SKIP() << "mounting needs root (CI runs as root)";
    disk = std::make_unique<SmallDisk>(root_ / "disk", 1 << 20);
    ASSERT_TRUE(disk->mounted());
    dir_ = root_ / "disk" / "save";
    file_ = dir_ / "prefs.sqlite";
    readsAndResumes(how, disk.get());
  } else {
    EXPECT_TRUE(asUnprivilegedUser(root_, [&] { readsAndResumes(how, nullptr); }));
  }
}

void SqlitePrefsReadOnly::readsAndResumes(const ReadOnlySave& how, SmallDisk* disk) {
  Dump saved{{"KEY_DATE2", 1}};
  {
    auto store = open();
    set(*store, "KEY_DATE2", 1);
    for (int n = 0; n < 60; ++n) {
      set(*store, flagKey(n), 1);
      saved.emplace_back(flagKey(n), 1);
      store->commit();
    }
  }
  std::sort(saved.begin(), saved.end());
  how.breakIt(dir_, disk);

  auto store = open();
  EXPECT_EQ(store->dump(), saved) << "the saved game is read";
  EXPECT_THAT(store->takeNotices(), ElementsAre(SaveNotice::StoppedReadOnly));
  EXPECT_THAT(drain(), ElementsAre(AllOf(Mentions(file_.string()), Mentions("cannot write"))));
  set(*store, "KEY_T3OPEN", 1);
  for (int frame = 0; frame < 120; ++frame) store->commit();
  EXPECT_TRUE(store->pending());
  EXPECT_THAT(store->takeNotices(), IsEmpty()) << "told once";

  how.repair(dir_, disk);
  EXPECT_THAT(framesUntilSaved(*store), AllOf(Ge(1), Le(kRetryFrames)));
  EXPECT_THAT(store->takeNotices(), ElementsAre(SaveNotice::Resumed));
  EXPECT_THAT(drain(), ElementsAre(Mentions("resumed")));
  store.reset();
  saved.emplace_back("KEY_T3OPEN", 1);
  std::sort(saved.begin(), saved.end());
  EXPECT_EQ(open()->dump(), saved);
  EXPECT_THAT(drain(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SqlitePrefsReadOnly,
    ::testing::Values(
        ReadOnlySave{"ReadOnlyFolder", false,
                     [](const fs::path& dir, SmallDisk*) { fs::permissions(dir, fs::perms(0500)); },
                     [](const fs::path& dir, SmallDisk*) { fs::permissions(dir, fs::perms(0700)); }},
        // The log and index that SQLite makes beside a read-only file are
        // read-only too; mending the file's mode must be enough.
        ReadOnlySave{"ReadOnlyFile", false,
                     [](const fs::path& dir, SmallDisk*) { fs::permissions(dir / "prefs.sqlite", fs::perms(0444)); },
                     [](const fs::path& dir, SmallDisk*) { fs::permissions(dir / "prefs.sqlite", fs::perms(0600)); }},
        ReadOnlySave{"ReadOnlyMount", true, [](const fs::path&, SmallDisk* disk) { disk->setReadOnly(true); },
                     [](const fs::path&, SmallDisk* disk) { disk->setReadOnly(false); }}),
    [](const auto& param) { return std::string(param.param.name); });

// A store that keeps failing tries again after a growing pause, not every
// frame: a stuck save costs next to nothing.
TEST_F(SqlitePrefs, AStuckStoreTriesAtMostTwiceASecond) {
  writeFile(dir_, "a file where the folder goes");
  auto store = open();
  GameKeys game(*store);
  constexpr int kFrames = 1800;  // half a minute
  for (int frame = 0; frame < kFrames; ++frame) {
    game.values[static_cast<std::size_t>(frame % 117)] = frame;  // something changes every frame
    game.frame(*store);
  }
  long opens = prefStoreOpens(*store);
  RecordProperty("tries_in_1800_frames", static_cast<int>(opens));
  EXPECT_THAT(opens, AllOf(Ge(kFrames / kRetryFrames - 2), Le(kFrames / kRetryFrames + 8)));
  EXPECT_THAT(store->takeNotices(), ElementsAre(SaveNotice::StoppedUnavailable));
  EXPECT_THAT(drain(), ElementsAre(Mentions("cannot open")));
}

// With the game's keys named, only they are read; the rest are counted as
// ignored and left in the file.
TEST_F(SqlitePrefs, OnlyTheGamesKeysAreRead) {
  fs::create_directories(dir_);
  makeStoreFile(file_, 20000);  // KEY_NUMBER_1 ... KEY_NUMBER_20000
  RawDb(file_).exec("INSERT INTO prefs VALUES ('KEY_T5OPEN', 1), ('KEY_DATE2', 1)");
  const std::vector<std::string> known = {"KEY_DATE2", "KEY_T1OPEN", "KEY_T5OPEN", "KEY_NUMBER_7"};
  {
    auto store = openSqlitePrefStore(dir_, log_, known);
    EXPECT_EQ(store->dump(), (Dump{{"KEY_DATE2", 1}, {"KEY_NUMBER_7", 7}, {"KEY_T5OPEN", 1}}));
    EXPECT_THAT(drain(), ElementsAre(AllOf(Mentions("ignored 19999 entries"), Mentions(file_.string()))));
    set(*store, "KEY_T1OPEN", 1);
    store->commit();
  }
  EXPECT_EQ(RawDb(file_).exec("SELECT count(*) FROM prefs WHERE key NOT LIKE '%#sum'"), "20003");
  auto store = openSqlitePrefStore(dir_, log_, known);
  EXPECT_EQ(get(*store, "KEY_T1OPEN"), 1);
}

// The save is private: the folder the store makes and its files are the
// user's alone.
TEST_F(SqlitePrefs, TheSaveIsPrivate) {
  mode_t old = umask(022);
  dir_ = root_ / "new" / "save";
  file_ = dir_ / "prefs.sqlite";
  {
    auto store = open();
    set(*store, "KEY_DATE2", 1);
    store->commit();
    auto mode = [](const fs::path& p) {
      struct stat st {};
      EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
      return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(root_ / "new"), 0700u);
    EXPECT_EQ(mode(dir_), 0700u);
    for (std::string suffix : {"", "-wal", "-shm"}) EXPECT_EQ(mode(withSuffix(file_, suffix)), 0600u) << suffix;
  }
  umask(old);
  EXPECT_EQ(open()->dump(), (Dump{{"KEY_DATE2", 1}}));
}

}  // namespace
}  // namespace er
