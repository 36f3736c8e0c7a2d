#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.hpp"
#include "core/world.hpp"
#include "render/picture_cache.hpp"

struct SDL_Window;

namespace er {

class World;
class Log;
class SceneObject;

// Draws the scene graph: every shown object in drawing order (parents before
// children, later siblings on top), its sprite tinted by its image colour,
// with alpha clamped to 0..1. Objects with no sprite but a `label` are drawn
// as a plain labelled panel of their size (greybox content), except inside
// an object drawn from a file picture (SVG or PNG): there the picture shows
// what is there, and captions or labelled areas left in the data are not
// drawn (their controls still take taps). A pressed control
// (World::pressed) is drawn with its pressed sprite, or darkened with
// everything on it. Children of an object that clips are drawn only inside
// its rectangle. The logical screen (kScreenRect) is scaled to the output
// and letterboxed.
class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws a frame. In a window the caller then presents it (present()).
  virtual void draw(const World& world) = 0;
  // Shows the frame drawn last in the window: all of it, or in software
  // only the part that changed. False when it showed nothing new (the frame
  // was drawn as the last one was), so there was nothing to present.
  virtual bool present() { return true; }
  // Whether every picture the next frame of `world` shows is ready. Those
  // that are not are asked for first on the picture threads, and the caller
  // keeps the frame on screen as it is until they are, rather than stall
  // while they are made. Always true without picture threads (headless
  // runs, the web page), where draw() makes what it needs.
  virtual bool readyToDraw(const World&) { return true; }
  // Writes the last drawn frame as PNG. Returns false (and logs) on failure.
  virtual bool savePng(const std::filesystem::path& file) = 0;
  // Maps a point of the output in pixels to logical screen units; empty when
  // the point lies on the letterbox bars.
  virtual std::optional<Vec2> toLogical(int px, int py) const = 0;
  // The output was resized (window mode).
  virtual void resized() {}

  // Pictures expected on screen soon: these objects (shown or not yet) with
  // their shown children, most likely first. Their pictures are made ahead
  // of need at the size they would cover, within the picture budget; this
  // replaces the previous list. `sprites` follow: other pictures expected on
  // objects (World::expectSprites), each at the size of its object.
  virtual void prepare(const std::vector<const SceneObject*>& objects,
                       const std::vector<World::ExpectedSprite>& sprites = {}) = 0;
  // Work for a loop pass with nothing to draw: one finished picture becomes
  // a texture or, without worker threads, the next expected picture is
  // made. Returns whether it did anything.
  virtual bool idle() = 0;
  // Waits until every expected picture that fits the budget is ready.
  virtual void finishPrepared() = 0;
  // Whether every picture of `o` and its shown children is ready at the
  // size it would cover.
  virtual bool prepared(const SceneObject& o) const = 0;
  virtual PictureCache::Stats pictureStats() const = 0;
  // Frames drawn over the cached static layer so far.
  virtual std::size_t staticLayerFrames() const { return 0; }
};

// Software rendering onto an offscreen surface of w x h pixels (headless runs).
// Pictures are made on need only unless `cache` gives worker threads or the
// caller lets idle() work. `staticLayer`: frames are composed as a window
// composes them (over a cached layer of what did not change); the pictures
// are the same either way.
std::unique_ptr<Renderer> makeOffscreenRenderer(int w, int h, Log& log, CacheSettings cache = {},
                                                bool staticLayer = false);
// How a window draws.
struct WindowDrawing {
  // Accelerated: SDL's accelerated renderer (the GPU). Software: SDL's
  // software renderer on the window's own framebuffer, without OpenGL,
  // which starts several times faster, uses a fraction of the memory and
  // draws this game's pictures faster where OpenGL would be emulated on
  // the processor anyway. Auto: software on a machine without a GPU
  // device (Linux: no /dev/dri), accelerated otherwise.
  enum class Driver { Auto, Accelerated, Software };
  Driver driver = Driver::Auto;
  CacheSettings pictures;
  // With worker threads, the pictures of this world's current frame are
  // made while the renderer starts up.
  const World* first = nullptr;
  // Only a renderer that keeps its frames (drawn through a texture, which
  // costs a copy a frame) can write them with savePng.
  bool keepFrames = true;
};
// The driver a setting names ("auto", "accelerated", "software"); Auto for
// anything else.
WindowDrawing::Driver windowDriverNamed(const std::string& name);
// Rendering into a window.
std::unique_ptr<Renderer> makeWindowRenderer(SDL_Window* window, Log& log, const WindowDrawing& how = {});

}  // namespace er
