#pragma once
#include <filesystem>
#include <string>

namespace er {

// The per-user folder of the save data: "<data folder>/<org>/<app>/", where
// the data folder is the platform's own (on Linux $XDG_DATA_HOME, or
// ~/.local/share when that is unset or empty). `org` and `app` come from the
// settings and name one folder each: one that is empty, holds a separator or
// is "." or ".." falls back to `fallback`, so the save never leaves the data
// folder. Returns "." when the platform has no such folder.
std::filesystem::path defaultSaveFolder(const std::string& org, const std::string& app, const std::string& fallback);

}  // namespace er
