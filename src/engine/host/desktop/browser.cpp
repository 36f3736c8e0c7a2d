#include "host/browser.hpp"

#include <SDL.h>

namespace er {

void SystemBrowser::open(const std::string& url) {
  // SDL hands the URL to the desktop's opener directly, never through a shell.
  SDL_OpenURL(url.c_str());
}

}  // namespace er
