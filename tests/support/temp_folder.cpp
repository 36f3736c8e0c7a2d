/*
 * Names a folder by tag, process id and running number, creates it empty, and deletes the whole
 * tree with its owner.
 */
#include "support/temp_folder.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <stdexcept>

namespace er::test {

TempFolder::TempFolder(std::string_view tag) {
  static std::atomic<int> made{0};
  std::string name(tag);
  std::replace(name.begin(), name.end(), '/', '_');  // parameterised test names hold a '/'
  path_ = std::filesystem::temp_directory_path() /
          ("er-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
  // Process ids are reused, so an earlier run may have left a folder of this name.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::filesystem::path& relative, std::string_view text) const {
  const std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace er::test
