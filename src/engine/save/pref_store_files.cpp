#include "pref_store_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "base/percent_encode.hpp"

namespace er::prefs_files {

namespace fs = std::filesystem;

namespace {

const std::array<std::string, 3> kSiblings = {"-wal", "-shm", "-journal"};

bool present(const fs::path& p) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(p, ignored));
}

// What stands at `p` when it is not a plain file ("" when it is one or is missing).
std::string notAPlainFile(const fs::path& p) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(p, ec);
  // A name that cannot be examined yields no complaint, the same as a missing one.
  if (ec || !fs::exists(st) || fs::is_regular_file(st)) return {};
  if (fs::is_symlink(st)) return "a link";
  if (fs::is_directory(st)) return "a folder";
  return "something that is not a file";
}

}  // namespace

fs::path sibling(const fs::path& file, const std::string& suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

void makePrivateFolders(const fs::path& dir, std::error_code& ec) {
  ec.clear();
  std::vector<fs::path> missing;
  // Climbs from `dir` to the nearest name that exists. For /a/b/c with only /a present, `missing`
  // holds /a/b/c and then /a/b, so the creation below runs in reverse to make parents first.
  for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
    struct stat st {};
    if (lstat(p.c_str(), &st) == 0 || errno != ENOENT) break;
    missing.push_back(p);
    // The root is its own parent, so without this stop the climb would not end.
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
      ec = std::error_code(errno, std::generic_category());
      return;
    }
  // EEXIST is accepted above because another process may have made the folder meanwhile, but a
  // plain file gives the same error. This last test tells the two apart.
  if (!fs::is_directory(dir, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
}

std::string damageOf(const fs::path& file) {
  if (std::string what = notAPlainFile(file); !what.empty()) return what + " is in its place";
  for (const auto& suffix : kSiblings)
    if (std::string what = notAPlainFile(sibling(file, suffix)); !what.empty())
      return what + " is in place of its " + suffix + " file";

  int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};  // missing or unreadable: not damage
  std::array<unsigned char, 100> header{};
  ssize_t got = 0;
  // read() may return fewer bytes than asked, so it is repeated until the header is full, the file
  // ends or an error occurs.
  while (got < static_cast<ssize_t>(header.size())) {
    ssize_t n = read(fd, header.data() + got, header.size() - static_cast<std::size_t>(got));
    if (n <= 0) break;
    got += n;
  }
  close(fd);
  if (got == 0) return {};  // a new, empty store
  if (got < static_cast<ssize_t>(header.size()))
    return "it is " + std::to_string(got) + " bytes long, too short to be a database";
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  if (!std::equal(header.begin(), header.begin() + 16, reinterpret_cast<const unsigned char*>(kMagic)))
    return "it is not a database";
  // Bytes 18 and 19: the format versions needed to write and to read (1, or 2 with a write-ahead log).
  if (header[18] < 1 || header[18] > 2 || header[19] < 1 || header[19] > 2)
    return "its header asks for file format " + std::to_string(header[18]) + "/" + std::to_string(header[19]);
  // Bytes 44 to 47: the schema format number, 0 (a new file) to 4.
  unsigned long schema = static_cast<unsigned long>(header[44]) << 24 | static_cast<unsigned long>(header[45]) << 16 |
                         static_cast<unsigned long>(header[46]) << 8 | header[47];
  // The bytes are joined most significant first: 0 0 0 4 gives 4 and passes, while 0 0 1 0 gives
  // 256 and is refused.
  if (schema > 4) return "its header asks for schema format " + std::to_string(schema);
  return {};
}

void createPrivateFile(const fs::path& file) {
  // O_EXCL makes the call fail when the name is taken, which leaves an existing file and its mode
  // untouched.
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
}

void alignSiblingModes(const fs::path& file) {
  struct stat main {};
  if (lstat(file.c_str(), &main) != 0 || !S_ISREG(main.st_mode) || access(file.c_str(), W_OK) != 0) return;
  for (const auto& suffix : kSiblings) {
    fs::path p = sibling(file, suffix);
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Only the owner's files are tried, since chmod on another user's file normally fails. The
    // mask drops the file type bits: with the main file at 0600, a log at 0400 becomes 0600.
    if ((st.st_mode & 07777) != (main.st_mode & 07777) && st.st_uid == geteuid())
      chmod(p.c_str(), main.st_mode & 07777);
  }
}

fs::path moveAside(const fs::path& file, std::error_code& ec) {
  ec.clear();
  fs::path target;
  // A number is free only when the target and its siblings are all unused. If just
  // ".damaged-1-wal" is left from before, the set goes to ".damaged-2".
  for (int n = 1;; ++n) {
    target = sibling(file, ".damaged-" + std::to_string(n));
    bool taken = present(target);
    for (const auto& suffix : kSiblings) taken = taken || present(sibling(target, suffix));
    if (!taken) break;
  }
  if (present(file)) {
    fs::rename(file, target, ec);
    if (ec) return {};
  }
  for (const auto& suffix : kSiblings) {
    fs::path from = sibling(file, suffix);
    if (!present(from)) continue;
    // The suffix goes after the new name, as in ".damaged-1-wal", so SQLite still finds the log
    // that belongs to the moved file.
    fs::rename(from, sibling(target, suffix), ec);
    if (ec) return {};
  }
  return target;
}

std::string moveStraySiblingsAside(const fs::path& file, std::error_code& ec) {
  ec.clear();
  std::string moved;
  for (const auto& suffix : kSiblings) {
    fs::path p = sibling(file, suffix);
    std::error_code ignored;
    fs::file_status st = fs::symlink_status(p, ignored);
    if (!fs::exists(st) || fs::is_regular_file(st) || fs::is_symlink(st)) continue;
    fs::path target;
    for (int n = 1;; ++n) {
      target = sibling(file, ".damaged-" + std::to_string(n) + suffix);
      if (!present(target)) break;
    }
    fs::rename(p, target, ec);
    if (ec) return moved;
    moved += (moved.empty() ? "" : ", ") + suffix + " to " + target.filename().string();
  }
  return moved;
}

namespace {

// One lock per folder and process: flock locks belong to an open file, so a
// second open of the folder in the same process would be refused its own.
class HeldLock final : public FolderLock {
 public:
  HeldLock(int fd, dev_t dev, ino_t ino) : fd_(fd), dev_(dev), ino_(ino) {}
  ~HeldLock() override {
    if (fd_ >= 0) close(fd_);
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool covers(const fs::path& dir) const override {
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_;
  }

 private:
  int fd_;
  dev_t dev_;
  ino_t ino_;
};

std::mutex locksMutex;
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<FolderLock>>& heldLocks() {
  static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<FolderLock>> held;
  return held;
}

}  // namespace

std::shared_ptr<FolderLock> lockFolder(const fs::path& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    if (fd >= 0) close(fd);
    return std::make_shared<HeldLock>(-1, dev_t{}, ino_t{});  // the store's own checks report the folder
  }
  std::lock_guard<std::mutex> guard(locksMutex);
  auto& held = heldLocks();
  auto key = std::make_pair(st.st_dev, st.st_ino);
  if (auto it = held.find(key); it != held.end())
    if (auto lock = it->second.lock()) {
      close(fd);
      return lock;
    }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    close(fd);
    return nullptr;
  }
  // Locked, or on a file system that cannot lock (then held without one).
  auto lock = std::make_shared<HeldLock>(fd, st.st_dev, st.st_ino);
  held[key] = lock;
  return lock;
}

std::string fileUri(const fs::path& file, const std::string& query) {
  std::string out = "file:";
  percentEncode(out, file.string(), "/");
  return out + "?" + query;
}

}  // namespace er::prefs_files
