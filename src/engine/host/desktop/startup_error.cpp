#include "host/startup_error.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include "host/quit_signals.hpp"
#include "render/drawing_libraries.hpp"
#include "render/font_file.hpp"

namespace er {

namespace {

constexpr int kWidth = 560, kHeight = 380, kMargin = 24;

// Draws `text` wrapped to the card's width at `y`; returns the y below it.
int drawText(SDL_Renderer* r, const FontLibrary* ttf, TTF_Font* font, const std::string& text, int y,
             SDL_Color colour) {
  if (!font || text.empty()) return y;
  SDL_Surface* s = ttf->RenderUTF8_Blended_Wrapped(font, text.c_str(), colour, kWidth - 2 * kMargin);
  if (!s) return y;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_Rect at{kMargin, y, s->w, s->h};
  SDL_RenderCopy(r, t, nullptr, &at);
  SDL_DestroyTexture(t);
  SDL_FreeSurface(s);
  return y + at.h;
}

// A cross in a red disc: what the card shows without a font, and beside its text.
void drawIcon(SDL_Renderer* r, int cx, int cy, int radius) {
  SDL_SetRenderDrawColor(r, 200, 60, 50, 255);
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (dx * dx + dy * dy <= radius * radius) SDL_RenderDrawPoint(r, cx + dx, cy + dy);
  SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
  const int arm = radius / 2;
  for (int w = -2; w <= 2; ++w) {
    SDL_RenderDrawLine(r, cx - arm + w, cy - arm, cx + arm + w, cy + arm);
    SDL_RenderDrawLine(r, cx + arm + w, cy - arm, cx - arm + w, cy + arm);
  }
}

// The game's own error card: a window of its own, drawn with SDL's renderer
// and SDL_ttf, open until the player closes it, presses a key or clicks it.
bool showErrorCard(const std::string& title, const std::string& message) {
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
  if (!window) return false;
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    SDL_DestroyWindow(window);
    return false;
  }
  std::string ttfError;
  const FontLibrary* lib = fontLibrary(ttfError);
  const bool ttf = lib && (lib->WasInit() > 0 || lib->Init() == 0);
  TTF_Font* big = nullptr;
  TTF_Font* small = nullptr;
  // The same lettering as the game's own text.
  if (const std::string f = textFontFile(); ttf && !f.empty()) {
    big = lib->OpenFont(f.c_str(), 20);
    small = lib->OpenFont(f.c_str(), 15);
  }
  if (!lib)
    SDL_Log("the error card has no font (%s): it shows an icon only", ttfError.c_str());
  else if (!big)
    SDL_Log("the error card has no font (install fonts-dejavu-core): it shows an icon only");
  // Presses and clicks made before the card showed (on the game's window,
  // while its scenes were checked) are not the player's answer to it: they
  // would close it before it is seen. A click counts on the card only.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
  const Uint32 card = SDL_GetWindowID(window);
  bool open = true;
  while (open && quitSignal() == 0) {
    SDL_SetRenderDrawColor(r, 28, 30, 36, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, 200, 60, 50, 255);
    SDL_Rect edge{0, 0, kWidth, 6};
    SDL_RenderFillRect(r, &edge);
    drawIcon(r, kWidth - kMargin - 22, kMargin + 22, 22);
    int y = drawText(r, lib, big, title, kMargin, SDL_Color{250, 246, 236, 255});
    drawText(r, lib, small, message, y + 16, SDL_Color{225, 222, 214, 255});
    drawText(r, lib, small, "Press a key or close this window.", kHeight - kMargin - 20, SDL_Color{150, 150, 150, 255});
    SDL_RenderPresent(r);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 200)) do {
        if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN || (e.type == SDL_MOUSEBUTTONUP && e.button.windowID == card) ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
          open = false;
      } while (SDL_PollEvent(&e));
  }
  if (big) lib->CloseFont(big);
  if (small) lib->CloseFont(small);
  if (ttf) lib->Quit();
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  return true;
}

}  // namespace

bool showStartupError(const std::string& title, const std::string& message) {
  // The desktop's own message box where it has one; else a card of ours.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0) return true;
  return showErrorCard(title, message);
}

}  // namespace er
