#pragma once
#include <functional>
#include <string>
#include <vector>

#include "render/renderer.hpp"

namespace er {

class World;
class Log;
class Settings;

struct WindowOptions {
  int width = 450;
  int height = 900;
  std::string title = "Escape";
  // Save a screenshot after this many frames and go on (0: never); quit
  // after this many frames (0: run until the window closes). For automation.
  long shotAfterFrames = 0;
  std::string shotFile;
  long quitAfterFrames = 0;
  // How pictures are prepared ahead of need and how many are kept.
  CacheSettings pictures;
  WindowDrawing::Driver driver = WindowDrawing::Driver::Auto;
  // Called at the end of every pass of the loop, on the main thread, before
  // it sleeps: for benchmarks that drive and time the real loop.
  struct Pass {
    double workMs = 0;     // from the start of the pass to here (events, frames, drawing, presenting)
    double presentMs = 0;  // of which presenting (with vsync, waiting for the display)
    double drawMs = 0;     // of which drawing the frame (before presenting it)
    double stepMs = 0;     // of which running the game's frames
    bool drew = false;
    long framesRun = 0;
  };
  std::function<void(World&, Renderer&, const Pass&)> afterPass;
  // Called once the first frame is on screen: what can wait until then
  // (opening the audio device) starts here.
  std::function<void()> afterFirstFrame;
  // Called once after that: what may still stop the game before play (the
  // checks of the scenes not yet built). False ends the run, with status 2.
  std::function<bool()> checkAfterFirstFrame;
};

// The window's title and its `render.*` settings (picture budget and threads,
// driver), each checked against its range: `problems` gets a line for each
// value not used as given. The rest keeps its defaults.
WindowOptions windowOptionsFrom(const Settings& settings, std::vector<std::string>& problems);
WindowOptions windowOptionsFrom(const Settings& settings);

// Runs the game in a desktop window: fixed 1/60 s frames paced by the real
// clock, taps from mouse clicks and touches, drawing only when the picture
// changed. The pictures of what the game expects to show next are prepared
// between frames. Returns the process exit status.
int runWindow(World& world, Log& log, const WindowOptions& options);

}  // namespace er
