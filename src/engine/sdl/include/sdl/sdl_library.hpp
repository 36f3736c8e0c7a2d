#pragma once
// SDL2, opened on demand. On the desktop every SDL function the game calls
// opens the library on its first call (and a call that cannot, stops the
// process naming it); a run that needs SDL from its start opens it first with
// openSdl() to report a missing library itself. In the web build SDL is
// linked and always open.
#include <string>

namespace er {

// Opens SDL2 now (once, from any thread); false, with `error` naming the
// library and why, when it cannot be.
bool openSdl(std::string& error);

// Whether SDL2 is open: a run that never needed it has nothing to end.
bool sdlOpened();

}  // namespace er
