#pragma once
// A fresh folder under the system's temporary folder, removed with its owner.
#include <filesystem>
#include <string>
#include <string_view>

namespace er::test {

class TempFolder {
 public:
  // "er-<tag>-<process>-<n>": distinct for every folder of every process.
  explicit TempFolder(std::string_view tag);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `text` to the file at `relative`, making its folders.
  void write(const std::filesystem::path& relative, std::string_view text) const;

 private:
  std::filesystem::path path_;
};

}  // namespace er::test
