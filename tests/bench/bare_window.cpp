// The bare minimum a game needs before its first frame: SDL opens a window
// and a renderer (as the game asks for them), clears and presents one frame.
// Prints "first frame presented after N ms from process start" on standard
// error and exits. The yardstick of the start-up benchmark.
//
// Usage: bare_window [--window WxH] [--software]
//   --software: SDL's software renderer on the window's own framebuffer (no
//   OpenGL), as the game draws on a machine without a GPU device.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/process_clock.hpp"

int main(int argc, char** argv) {
  int w = 450, h = 900;
  bool software = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--software") == 0)
      software = true;
    else if (std::strcmp(argv[i], "--window") == 0 && (i + 1 == argc || std::sscanf(argv[++i], "%dx%d", &w, &h) != 2))
      return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* r = !window    ? nullptr
                    : software ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)
                               : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) {
    std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(r, 16, 20, 24, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  std::fprintf(stderr, "first frame presented after %ld ms from process start\n",
               std::lround(er::millisecondsSinceProcessStart()));
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
