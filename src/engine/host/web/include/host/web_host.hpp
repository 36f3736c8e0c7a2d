#pragma once
#include <string>

namespace er {

class World;
class Log;
class DeferredAudio;

struct WebHostOptions {
  std::string title = "Escape";
};

// Runs the game in the page's canvas on the browser's main loop
// (emscripten_set_main_loop, one callback per animation frame) and returns at
// once: the world, the log and the audio must live as long as the page.
//
// Fixed 1/60 s frames paced by the browser's clock; taps from mouse clicks
// and touches, mapped through the letterbox; drawing only when the picture
// changed. The first tap opens the sound. After every frame whose store
// commit wrote the save folder, the page persists it (see page/save.js), and
// how that goes is shown as the save's notices. While the page is hidden the
// loop and game time stand still (er_page_visible); the browser's Back taps
// the back control where there is one (er_page_back), as Esc and Backspace do.
void startWebHost(World& world, Log& log, DeferredAudio& audio, const WebHostOptions& options);

// What the host has done so far (the page's test hook reports it).
struct WebHostStats {
  long framesDrawn = 0;
  bool onTimer = false;  // the screen is still: the loop runs on a timer
  long loopCalls = 0;    // main-loop callbacks so far
  bool hidden = false;   // the page is hidden: the loop and game time stand still
};
WebHostStats webHostStats();

}  // namespace er
