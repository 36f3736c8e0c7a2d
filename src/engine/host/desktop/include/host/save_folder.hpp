#pragma once
#include <filesystem>
#include <string>

namespace er {

// The per-user folder of the save data: "<data folder>/<org>/<app>", where
// the data folder is the platform's own (on Linux $XDG_DATA_HOME when it is
// an absolute path, else ~/.local/share, with the home folder from $HOME or,
// when that is unset or not absolute, from the password database). `org` and
// `app` come from the settings and name one folder each: one that is empty,
// longer than 255 bytes, holds a separator or is "." or ".." falls back to
// `fallback`, so the save never leaves the data folder. The folder is not
// made here (the store makes it, private to the user). Returns an empty path
// when there is no home folder to put it in: never the current folder.
std::filesystem::path defaultSaveFolder(const std::string& org, const std::string& app, const std::string& fallback);

// The user's home folder ($HOME if absolute, else the password database's), or
// an empty path.
std::filesystem::path userHomeFolder();

}  // namespace er
