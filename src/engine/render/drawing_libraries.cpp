#include "render/drawing_libraries.hpp"

#include <SDL.h>

#include <stdexcept>

namespace er {

namespace {

#if defined(__EMSCRIPTEN__)
ImageLibrary openImage(std::string&) { return ImageLibrary{&IMG_Init, &IMG_Load, &IMG_LoadSizedSVG_RW, &IMG_SavePNG}; }
FontLibrary openFont(std::string&) {
  return FontLibrary{&TTF_Init,
                     &TTF_WasInit,
                     &TTF_Quit,
                     &TTF_OpenFont,
                     &TTF_CloseFont,
                     &TTF_SetFontWrappedAlign,
                     &TTF_RenderUTF8_Blended_Wrapped};
}
#else
// A library of the system, by the names it has on Linux, macOS and Windows.
class Opened {
 public:
  Opened(const char* library, std::initializer_list<const char*> files, std::string& error)
      : library_(library), error_(error) {
    std::string first;  // why the first name failed: the one of this system, most likely
    for (const char* file : files) {
      if ((handle_ = SDL_LoadObject(file))) return;
      if (first.empty()) first = SDL_GetError();
    }
    error_ = std::string(library_) + " cannot be opened: " + first;
  }
  // The function `name`, or null (the first one missing is the error).
  template <class F>
  void find(const char* name, F& out) {
    out = handle_ ? reinterpret_cast<F>(SDL_LoadFunction(handle_, name)) : nullptr;
    if (!out && error_.empty()) error_ = std::string("no ") + name + " in " + library_ + ": " + SDL_GetError();
  }
  // The library stays open for the rest of the process.
  bool ok() const { return error_.empty(); }

 private:
  const char* library_;
  std::string& error_;
  void* handle_ = nullptr;
};

ImageLibrary openImage(std::string& error) {
  Opened lib("SDL2_image", {"libSDL2_image-2.0.so.0", "libSDL2_image-2.0.0.dylib", "SDL2_image.dll"}, error);
  ImageLibrary m;
  lib.find("IMG_Init", m.Init);
  lib.find("IMG_Load", m.Load);
  lib.find("IMG_LoadSizedSVG_RW", m.LoadSizedSVG_RW);
  lib.find("IMG_SavePNG", m.SavePNG);
  return lib.ok() ? m : ImageLibrary{};
}

FontLibrary openFont(std::string& error) {
  Opened lib("SDL2_ttf", {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf-2.0.0.dylib", "SDL2_ttf.dll"}, error);
  FontLibrary m;
  lib.find("TTF_Init", m.Init);
  lib.find("TTF_WasInit", m.WasInit);
  lib.find("TTF_Quit", m.Quit);
  lib.find("TTF_OpenFont", m.OpenFont);
  lib.find("TTF_CloseFont", m.CloseFont);
  lib.find("TTF_SetFontWrappedAlign", m.SetFontWrappedAlign);
  lib.find("TTF_RenderUTF8_Blended_Wrapped", m.RenderUTF8_Blended_Wrapped);
  return lib.ok() ? m : FontLibrary{};
}
#endif

template <class Library>
struct Once {
  std::string error;
  Library lib;
  explicit Once(Library (*open)(std::string&)) : lib(open(error)) {}
  const Library* get(std::string& out) const {
    if (!error.empty()) out = error;
    return error.empty() ? &lib : nullptr;
  }
};

}  // namespace

const ImageLibrary* imageLibrary(std::string& error) {
  static const Once<ImageLibrary> once(&openImage);
  return once.get(error);
}

const FontLibrary* fontLibrary(std::string& error) {
  static const Once<FontLibrary> once(&openFont);
  return once.get(error);
}

const ImageLibrary& imageLibrary() {
  std::string error;
  const ImageLibrary* lib = imageLibrary(error);
  if (!lib) throw std::runtime_error(error);
  return *lib;
}

void openDrawingLibraries() {
  std::string ignored;
  imageLibrary(ignored);
  fontLibrary(ignored);
}

}  // namespace er
