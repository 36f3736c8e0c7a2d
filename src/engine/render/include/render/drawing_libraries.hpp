#pragma once
// The SDL_image and SDL_ttf functions the drawing code calls. On the desktop
// the two libraries are opened when something first draws (a window, or a
// headless run's first shot), not linked: with their own dependencies
// (freetype, harfbuzz, glib, the png, jpeg, tiff and webp codecs) they are a
// third of the libraries a process would otherwise load, and a headless run
// that draws nothing needs none of them. The web build links them.
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

namespace er {

struct ImageLibrary {
  decltype(&::IMG_Init) Init = nullptr;
  decltype(&::IMG_Load) Load = nullptr;
  decltype(&::IMG_LoadSizedSVG_RW) LoadSizedSVG_RW = nullptr;
  decltype(&::IMG_SavePNG) SavePNG = nullptr;
};

struct FontLibrary {
  decltype(&::TTF_Init) Init = nullptr;
  decltype(&::TTF_WasInit) WasInit = nullptr;
  decltype(&::TTF_Quit) Quit = nullptr;
  decltype(&::TTF_OpenFont) OpenFont = nullptr;
  decltype(&::TTF_CloseFont) CloseFont = nullptr;
  decltype(&::TTF_SetFontWrappedAlign) SetFontWrappedAlign = nullptr;
  decltype(&::TTF_RenderUTF8_Blended_Wrapped) RenderUTF8_Blended_Wrapped = nullptr;
};

// Each library, opened once (from any thread); null with `error` set, naming
// the library and why, when it cannot be.
const ImageLibrary* imageLibrary(std::string& error);
const FontLibrary* fontLibrary(std::string& error);

// The image library, or std::runtime_error naming it when it cannot be opened.
const ImageLibrary& imageLibrary();

// Opens both now, so that a window's first frame does not wait on them
// (called beside the window's connection to the display). What fails is
// reported again where the library is first needed.
void openDrawingLibraries();

}  // namespace er
