#include "sdl/sdl_library.hpp"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

// Every SDL function the game calls, with its parameters and the arguments
// passed on (the compiler checks each against SDL's own declaration). A
// function newly called needs a line here: without it the program does not
// link.
// clang-format off
#define ER_SDL_FUNCTIONS(X) \
  X(SDL_Surface *, SDL_ConvertSurfaceFormat, (SDL_Surface * src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags)) \
  X(SDL_Surface *, SDL_CreateRGBSurfaceWithFormat, (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format)) \
  X(SDL_Renderer *, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags)) \
  X(SDL_Renderer *, SDL_CreateSoftwareRenderer, (SDL_Surface * surface), (surface)) \
  X(SDL_Texture *, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h), (renderer, format, access, w, h)) \
  X(SDL_Texture *, SDL_CreateTextureFromSurface, (SDL_Renderer * renderer, SDL_Surface * surface), (renderer, surface)) \
  X(SDL_Window *, SDL_CreateWindow, (const char *title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags)) \
  X(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer)) \
  X(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture)) \
  X(void, SDL_DestroyWindow, (SDL_Window * window), (window)) \
  X(void, SDL_FreeSurface, (SDL_Surface * surface), (surface)) \
  X(char *, SDL_GetBasePath, (void), ()) \
  X(const char *, SDL_GetError, (void), ()) \
  X(Uint64, SDL_GetPerformanceCounter, (void), ()) \
  X(Uint64, SDL_GetPerformanceFrequency, (void), ()) \
  X(SDL_Texture *, SDL_GetRenderTarget, (SDL_Renderer *renderer), (renderer)) \
  X(SDL_Renderer *, SDL_GetRenderer, (SDL_Window * window), (window)) \
  X(int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo * info), (renderer, info)) \
  X(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int *w, int *h), (renderer, w, h)) \
  X(void, SDL_GetWindowSize, (SDL_Window * window, int *w, int *h), (window, w, h)) \
  X(void, SDL_GetWindowSizeInPixels, (SDL_Window * window, int *w, int *h), (window, w, h)) \
  X(SDL_bool, SDL_HasIntersection, (const SDL_Rect * A, const SDL_Rect * B), (A, B)) \
  X(int, SDL_Init, (Uint32 flags), (flags)) \
  X(int, SDL_InitSubSystem, (Uint32 flags), (flags)) \
  X(SDL_bool, SDL_IntersectRect, (const SDL_Rect * A, const SDL_Rect * B, SDL_Rect * result), (A, B, result)) \
  X(void *, SDL_LoadFunction, (void *handle, const char *name), (handle, name)) \
  X(void *, SDL_LoadObject, (const char *sofile), (sofile)) \
  X(int, SDL_LockSurface, (SDL_Surface * surface), (surface)) \
  X(int, SDL_OpenURL, (const char *url), (url)) \
  X(int, SDL_PollEvent, (SDL_Event * event), (event)) \
  X(int, SDL_QueryTexture, (SDL_Texture * texture, Uint32 * format, int *access, int *w, int *h), (texture, format, access, w, h)) \
  X(void, SDL_QuitSubSystem, (Uint32 flags), (flags)) \
  X(SDL_RWops *, SDL_RWFromConstMem, (const void *mem, int size), (mem, size)) \
  X(SDL_RWops *, SDL_RWFromFile, (const char *file, const char *mode), (file, mode)) \
  X(int, SDL_RWclose, (SDL_RWops *context), (context)) \
  X(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer)) \
  X(int, SDL_RenderCopy, (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect * srcrect, const SDL_Rect * dstrect), (renderer, texture, srcrect, dstrect)) \
  X(int, SDL_RenderCopyF, (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect * srcrect, const SDL_FRect * dstrect), (renderer, texture, srcrect, dstrect)) \
  X(int, SDL_RenderDrawLine, (SDL_Renderer * renderer, int x1, int y1, int x2, int y2), (renderer, x1, y1, x2, y2)) \
  X(int, SDL_RenderDrawPoint, (SDL_Renderer * renderer, int x, int y), (renderer, x, y)) \
  X(int, SDL_RenderFillRect, (SDL_Renderer * renderer, const SDL_Rect * rect), (renderer, rect)) \
  X(int, SDL_RenderFlush, (SDL_Renderer * renderer), (renderer)) \
  X(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer)) \
  X(int, SDL_RenderReadPixels, (SDL_Renderer * renderer, const SDL_Rect * rect, Uint32 format, void *pixels, int pitch), (renderer, rect, format, pixels, pitch)) \
  X(int, SDL_RenderSetClipRect, (SDL_Renderer * renderer, const SDL_Rect * rect), (renderer, rect)) \
  X(SDL_Surface *, SDL_GetWindowSurface, (SDL_Window * window), (window)) \
  X(Uint32, SDL_GetWindowID, (SDL_Window * window), (window)) \
  X(const char *, SDL_GetCurrentVideoDriver, (void), ()) \
  X(char *, SDL_getenv, (const char *name), (name)) \
  X(void, SDL_PumpEvents, (void), ()) \
  X(void, SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType)) \
  X(SDL_bool, SDL_SetHint, (const char *name, const char *value), (name, value)) \
  X(int, SDL_SetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode blendMode), (renderer, blendMode)) \
  X(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a), (renderer, r, g, b, a)) \
  X(int, SDL_SetRenderTarget, (SDL_Renderer *renderer, SDL_Texture *texture), (renderer, texture)) \
  X(int, SDL_SetTextureAlphaMod, (SDL_Texture * texture, Uint8 alpha), (texture, alpha)) \
  X(int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode), (texture, blendMode)) \
  X(int, SDL_SetTextureColorMod, (SDL_Texture * texture, Uint8 r, Uint8 g, Uint8 b), (texture, r, g, b)) \
  X(int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode scaleMode), (texture, scaleMode)) \
  X(int, SDL_ShowSimpleMessageBox, (Uint32 flags, const char *title, const char *message, SDL_Window *window), (flags, title, message, window)) \
  X(void, SDL_UnionRect, (const SDL_Rect * A, const SDL_Rect * B, SDL_Rect * result), (A, B, result)) \
  X(void, SDL_UnlockSurface, (SDL_Surface * surface), (surface)) \
  X(int, SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect * rect, const void *pixels, int pitch), (texture, rect, pixels, pitch)) \
  X(int, SDL_UpdateWindowSurfaceRects, (SDL_Window * window, const SDL_Rect * rects, int numrects), (window, rects, numrects)) \
  X(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout)) \
  X(void, SDL_free, (void *mem), (mem)) \
  X(int, SDL_setenv, (const char *name, const char *value, int overwrite), (name, value, overwrite)) \
  X(char *, SDL_GetPrefPath, (const char *org, const char *app), (org, app)) \
  X(void, SDL_LogMessageV, (int category, SDL_LogPriority priority, const char *fmt, va_list ap), (category, priority, fmt, ap))
// clang-format on

namespace er {

namespace {

struct Sdl {
#define ER_SDL_POINTER(ret, name, params, args) decltype(&::name) name##_ = nullptr;
  ER_SDL_FUNCTIONS(ER_SDL_POINTER)
#undef ER_SDL_POINTER
  decltype(&::SDL_Quit) SDL_Quit_ = nullptr;
  std::string error;
};

std::atomic<bool> opened{false};

template <class F>
void find(void* lib, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  if (!out && error.empty()) error = std::string("no ") + name + " in SDL2";
}

Sdl load() {
  Sdl s;
  // Bound lazily and seen by what is opened later, as if linked.
  void* lib = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_GLOBAL);
  if (!lib) {
    const char* why = dlerror();
    s.error = std::string("SDL2 cannot be opened: ") + (why ? why : "libSDL2-2.0.so.0 not found");
    return s;
  }
#define ER_SDL_FIND(ret, name, params, args) find(lib, #name, s.name##_, s.error);
  ER_SDL_FUNCTIONS(ER_SDL_FIND)
#undef ER_SDL_FIND
  find(lib, "SDL_Quit", s.SDL_Quit_, s.error);
  // The library stays open for the rest of the process.
  if (s.error.empty()) opened = true;
  return s;
}

const Sdl& library() {
  static const Sdl s = load();
  return s;
}

// The library for a call: a program that cannot open it cannot go on.
const Sdl& sdl() {
  const Sdl& s = library();
  if (!s.error.empty()) {
    std::fprintf(stderr, "escape-room: %s\n", s.error.c_str());
    std::abort();
  }
  return s;
}

}  // namespace

bool openSdl(std::string& error) {
  const Sdl& s = library();
  if (!s.error.empty()) error = s.error;
  return s.error.empty();
}

bool sdlOpened() { return opened; }

}  // namespace er

extern "C" {

#define ER_SDL_FORWARD(ret, name, params, args) \
  ret name params { return er::sdl().name##_ args; }
ER_SDL_FUNCTIONS(ER_SDL_FORWARD)
#undef ER_SDL_FORWARD

// Nothing to end when SDL was never opened.
void SDL_Quit(void) {
  if (er::sdlOpened()) er::sdl().SDL_Quit_();
}

void SDL_Log(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  er::sdl().SDL_LogMessageV_(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, fmt, ap);
  va_end(ap);
}

}  // extern "C"
