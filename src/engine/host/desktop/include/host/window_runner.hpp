#pragma once
#include <string>

namespace er {

class World;
class Log;

struct WindowOptions {
  int width = 450;
  int height = 900;
  std::string title = "Escape";
  // Save a screenshot after this many frames and go on (0: never); quit
  // after this many frames (0: run until the window closes). For automation.
  long shotAfterFrames = 0;
  std::string shotFile;
  long quitAfterFrames = 0;
};

// Runs the game in a desktop window: fixed 1/60 s frames paced by the real
// clock, taps from mouse clicks and touches, drawing only when the picture
// changed. Returns the process exit status.
int runWindow(World& world, Log& log, const WindowOptions& options);

}  // namespace er
