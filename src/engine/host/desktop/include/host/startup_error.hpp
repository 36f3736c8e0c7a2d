#pragma once
// An error that stops the game before it can show anything (its data is
// damaged or missing), shown to a player who started it from a desktop icon
// and sees no standard error.
#include <string>

namespace er {

// Shows `message` in a window with `title` and waits until the player closes
// it: the desktop's message box through SDL, or, where SDL has none to offer
// (no dialog tool, no X fonts), a card the game draws itself (text with
// SDL_ttf, and an icon that shows without a font). Returns false, with
// nothing shown, when no window can be opened at all.
bool showStartupError(const std::string& title, const std::string& message);

}  // namespace er
