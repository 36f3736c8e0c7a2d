#include "host/save_folder.hpp"

#include <SDL.h>

#include <cstdlib>

namespace er {

namespace {

bool plainFolderName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

}  // namespace

std::filesystem::path defaultSaveFolder(const std::string& org, const std::string& app, const std::string& fallback) {
  // An empty XDG_DATA_HOME means unset; taken as it is, it would put the save at the root.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && !*data) unsetenv("XDG_DATA_HOME");
  const std::string& o = plainFolderName(org) ? org : fallback;
  const std::string& a = plainFolderName(app) ? app : fallback;
  char* p = SDL_GetPrefPath(o.c_str(), a.c_str());
  if (!p) return ".";
  std::filesystem::path dir = p;
  SDL_free(p);
  return dir;
}

}  // namespace er
