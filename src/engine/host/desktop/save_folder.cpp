#include "host/save_folder.hpp"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace er {

namespace {

// One folder's name: not empty, not "." or "..", no separator or control
// character, and short enough for any file system (255 bytes).
bool plainFolderName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// An environment variable that names an absolute folder, or "".
std::string absoluteFolder(const char* variable) {
  const char* value = std::getenv(variable);
  return value && value[0] == '/' ? value : "";
}

}  // namespace

std::filesystem::path userHomeFolder() {
  if (std::string home = absoluteFolder("HOME"); !home.empty()) return home;
  // No usable HOME (unset, empty or relative: a service, a cron job, `env -i`):
  // the user's home folder from the password database.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

std::filesystem::path defaultSaveFolder(const std::string& org, const std::string& app, const std::string& fallback) {
  const std::string& o = plainFolderName(org) ? org : fallback;
  const std::string& a = plainFolderName(app) ? app : fallback;
#ifdef __linux__
  // $XDG_DATA_HOME, or ~/.local/share when it is unset, empty or relative
  // (relative ones are to be ignored): never the current folder.
  std::filesystem::path data = absoluteFolder("XDG_DATA_HOME");
  if (data.empty()) {
    std::filesystem::path home = userHomeFolder();
    if (home.empty()) return {};
    data = home / ".local" / "share";
  }
  return data / o / a;
#else
  char* p = SDL_GetPrefPath(o.c_str(), a.c_str());
  if (!p) return {};
  std::filesystem::path dir = p;
  SDL_free(p);
  return dir;
#endif
}

}  // namespace er
