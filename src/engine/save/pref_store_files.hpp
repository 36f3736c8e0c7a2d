#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

// The files of the SQLite preference store as files: its folder, the checks
// made before SQLite touches them, their modes, and setting damage aside.
namespace er::prefs_files {

// The log, index and journal files that SQLite keeps beside `file` ("-wal",
// "-shm", "-journal").
std::filesystem::path sibling(const std::filesystem::path& file, const std::string& suffix);

// Creates `dir` and any missing parents, each private to the user (0700).
// Folders that already exist keep their mode.
void makePrivateFolders(const std::filesystem::path& dir, std::error_code& ec);

// What is wrong with the store at `file` before it is opened, or "" when
// nothing is: a link or a folder in place of the file or of one of its
// siblings, a file too short to be a database, or a header that SQLite
// would refuse to write (a newer file format) or to read at all. An empty or
// missing file is fine. A file that cannot be read is not damage.
std::string damageOf(const std::filesystem::path& file);

// Creates `file` empty and private (0600) when it does not exist, so that
// SQLite's log and index, which take the file's mode, are private too.
void createPrivateFile(const std::filesystem::path& file);

// A log or index left read-only by an earlier run on a read-only file keeps
// the store unsaveable after the file's mode is mended: give them the file's
// own mode once the file itself is writable.
void alignSiblingModes(const std::filesystem::path& file);

// Renames `file` and its siblings to the first free "<file>.damaged-<N>" and
// returns it. A link is moved itself, never followed.
std::filesystem::path moveAside(const std::filesystem::path& file, std::error_code& ec);

// A folder in place of one of `file`'s siblings ("-wal", "-shm",
// "-journal"), or anything else that is neither a file nor a link, which no
// store could have written: it is renamed to "<file>.damaged-<N><suffix>"
// alone, leaving the file itself where it is. Returns what was moved, one
// "SUFFIX to NAME" entry each, or "" when nothing was.
std::string moveStraySiblingsAside(const std::filesystem::path& file, std::error_code& ec);

// An exclusive advisory lock (flock) on a folder, held for as long as the
// returned object lives; the kernel frees it when the process ends, however it
// ends. Within one process, stores of the same folder share one lock.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
  // The lock is on the folder now at `dir` (and not on one moved away).
  virtual bool covers(const std::filesystem::path& dir) const = 0;
};
// Takes the lock on `dir`; null when another process holds it. A file system
// that cannot lock gives an object that holds none.
std::shared_ptr<FolderLock> lockFolder(const std::filesystem::path& dir);

// A "file:" URI for SQLite naming `file`, with `query` ("mode=ro").
std::string fileUri(const std::filesystem::path& file, const std::string& query);

}  // namespace er::prefs_files
