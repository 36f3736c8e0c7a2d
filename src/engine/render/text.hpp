#pragma once
// Text in pictures drawn from shapes: SDL_ttf with the game's lettering,
// each size opened on first use.
#include <SDL_ttf.h>

#include <map>
#include <mutex>
#include <string>

namespace er {

class Canvas;
struct FontLibrary;
class LogOnce;
struct Shape;

class TextFonts {
 public:
  // Starts SDL_ttf (logged once when it cannot: text is then not drawn).
  explicit TextFonts(const LogOnce& log);
  ~TextFonts() { close(); }
  TextFonts(const TextFonts&) = delete;
  TextFonts& operator=(const TextFonts&) = delete;

  // Text centred in the box [x0,x1) x [y0,y1) of the canvas (pixels), wrapped
  // to its width, at the shape's size times `sy` pixels. Pictures are made
  // on worker threads too: the fonts are used by one at a time.
  void draw(Canvas& canvas, const Shape& sh, float x0, float y0, float x1, float y1, float sy);
  // Closes every font and SDL_ttf (before the renderer goes).
  void close();

 private:
  // DejaVu Sans at `pixels`, or its bold face (beside it in the same folder).
  TTF_Font* font(int pixels, bool bold);

  const LogOnce& log_;
  const FontLibrary* ttf_ = nullptr;  // opened on the first renderer
  bool ttfInit_ = false;
  std::string fontFile_;
  bool fontSearched_ = false;
  std::map<int, TTF_Font*> fonts_;  // by pixels * 2 + bold
  std::mutex mutex_;
};

}  // namespace er
