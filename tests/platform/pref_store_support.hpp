#pragma once
// What the preference store's tests share: file helpers, a raw SQLite
// connection for preparing and inspecting files, and the fixture that gives
// each test a fresh folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/log.hpp"
#include "save/pref_store.hpp"

namespace er::prefs_test {

namespace fs = std::filesystem;
using Dump = std::vector<std::pair<std::string, int>>;

inline int get(PrefStore& store, std::string_view name, int fallback = -999) {
  return store.get(store.key(name), fallback);
}
inline void set(PrefStore& store, std::string_view name, int value) { store.set(store.key(name), value); }

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
inline void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << p;
}
inline fs::path withSuffix(fs::path p, const std::string& suffix) {
  p += suffix;
  return p;
}

// A raw connection to a database file, for preparing and inspecting files.
class RawDb {
 public:
  explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK) << file; }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  // Runs `sql` and returns its rows, columns joined by '|', rows by ';'.
  std::string exec(const std::string& sql) {
    std::string out;
    char* err = nullptr;
    int rc = sqlite3_exec(
        db_, sql.c_str(),
        [](void* ctx, int n, char** values, char**) {
          auto& o = *static_cast<std::string*>(ctx);
          if (!o.empty()) o += ';';
          for (int i = 0; i < n; ++i) o += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
          return 0;
        },
        &out, &err);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (err ? err : "");
    sqlite3_free(err);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

class SqlitePrefs : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    root_ = fs::temp_directory_path() /
            ("pref_store_test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name);
    fs::remove_all(root_);
    fs::create_directories(root_);
    dir_ = root_ / "save";
    file_ = dir_ / "prefs.sqlite";
  }
  void TearDown() override {
    std::error_code ec;
    for (auto& p : fs::recursive_directory_iterator(root_, ec))
      fs::permissions(p.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  std::unique_ptr<PrefStore> open() { return openSqlitePrefStore(dir_, log_); }
  std::vector<std::string> drain() { return log_.drain(); }

  fs::path root_, dir_, file_;
  Log log_;
};

MATCHER_P(Mentions, text, "") { return arg.find(text) != std::string::npos; }
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::Ge;
using ::testing::IsEmpty;
using ::testing::Le;

// A failing store tries again after a pause of at most half a second of frames.
constexpr int kRetryFrames = 32;

// Commits once a frame until nothing is pending (a second's frames at most);
// returns how many commits that took, or 0 if it did not get there.
inline int framesUntilSaved(PrefStore& store) {
  for (int frame = 1; frame <= 60; ++frame) {
    store.commit();
    if (!store.pending()) return frame;
  }
  return 0;
}

inline void makeStoreFile(const fs::path& file, int keys) {
  RawDb raw(file);
  raw.exec("PRAGMA page_size = 4096");
  raw.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID");
  raw.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(keys) +
           ") INSERT INTO prefs SELECT 'KEY_NUMBER_' || i, i FROM n");
}

inline std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// A small file system of its own (tmpfs), for running out of space and for
// read-only mounts. Mounting needs root: check `available()` first.
class SmallDisk {
 public:
  static bool available() { return geteuid() == 0; }
  SmallDisk(const fs::path& where, std::size_t bytes) : where_(where) {
    fs::create_directories(where_);
    std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ = mount("tmpfs", where_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    EXPECT_TRUE(mounted_) << "cannot mount a tmpfs on " << where_ << ": " << std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  void setReadOnly(bool readOnly) {
    EXPECT_EQ(mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr), 0)
        << std::strerror(errno);
  }
  // Fills what is left with one file; returns it (remove it to free the space).
  fs::path fill() {
    fs::path filler = where_ / "filler";
    std::FILE* f = std::fopen(filler.c_str(), "ab");
    EXPECT_NE(f, nullptr);
    if (!f) return filler;
    std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::clearerr(f);
    while (std::fwrite("x", 1, 1, f) == 1 && std::fflush(f) == 0) {
    }
    std::fclose(f);
    return filler;
  }

 private:
  fs::path where_;
  bool mounted_ = false;
};

// Runs `body` as an unprivileged user ("nobody") when the tests run as root,
// whom file modes would not stop, in a child process that is handed `owned`
// first; in this process otherwise. Returns whether the body's checks passed
// (a child's failures are printed by the child).
inline bool asUnprivilegedUser(const fs::path& owned, const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return !::testing::Test::HasFailure();
  }
  constexpr uid_t kNobody = 65534;
  std::error_code ec;
  chown(owned.c_str(), kNobody, kNobody);
  for (auto& p : fs::recursive_directory_iterator(owned, ec)) lchown(p.path().c_str(), kNobody, kNobody);
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
    body();
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reads what a child writes to `fd` into `text` until `done(text)` holds (it
// may take the lines it has used out of `text`), the child closes its end,
// or `limit` has passed. The limit is generous: a child slowed by a
// sanitizer on a loaded machine still makes it, and only a stuck one does
// not. Returns whether `done` held.
inline bool readUntil(int fd, std::string& text, const std::function<bool(std::string&)>& done,
                      std::chrono::seconds limit = std::chrono::seconds(120)) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + limit;
  char buf[4096];
  while (!done(text)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t got = read(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    text.append(buf, static_cast<std::size_t>(got));
  }
  return true;
}

}  // namespace er::prefs_test
