#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "base/geometry.hpp"

struct SDL_Window;

namespace er {

class World;
class Log;

// Draws the scene graph: every shown object in drawing order (parents before
// children, later siblings on top), its sprite tinted by its image colour, with
// alpha clamped to 0..1; objects with no sprite but a `label` are drawn as a
// plain labelled panel of their size (greybox content). Children of an object
// that clips are drawn only inside its rectangle. The logical screen
// (kScreenRect) is scaled to the output and letterboxed.
class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws a frame. In a window the caller then presents it (SDL_RenderPresent).
  virtual void draw(const World& world) = 0;
  // Writes the last drawn frame as PNG. Returns false (and logs) on failure.
  virtual bool savePng(const std::filesystem::path& file) = 0;
  // Maps a point of the output in pixels to logical screen units; empty when
  // the point lies on the letterbox bars.
  virtual std::optional<Vec2> toLogical(int px, int py) const = 0;
  // The output was resized (window mode).
  virtual void resized() {}
};

// Software rendering onto an offscreen surface of w x h pixels (headless runs).
std::unique_ptr<Renderer> makeOffscreenRenderer(int w, int h, Log& log);
// Rendering into a window.
std::unique_ptr<Renderer> makeWindowRenderer(SDL_Window* window, Log& log);

}  // namespace er
