#pragma once
// What both backends share: the walk of the scene graph into a frame's
// drawing operations (scene_walk.cpp), those operations drawn with SDL over
// a cached static layer (static_layer.cpp), and the pictures of sprites made
// through the picture cache (sprite_pictures.cpp). The backends
// (offscreen_renderer.cpp, window_renderer.cpp) give it an SDL renderer.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/geometry.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "log_once.hpp"
#include "render/picture_cache.hpp"
#include "render/pixel_rects.hpp"
#include "render/renderer.hpp"
#include "text.hpp"

namespace er {

class AnimationPlayer;
class Log;
struct Appearance;

class SdlRenderer : public Renderer {
 public:
  SdlRenderer(Log& log, CacheSettings cache);
  ~SdlRenderer() override { releaseAll(); }
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void prepare(const std::vector<const SceneObject*>& objects,
               const std::vector<World::ExpectedSprite>& sprites) override;
  bool idle() override { return cache_ && cache_->idle(); }
  bool readyToDraw(const World& world) override;
  void finishPrepared() override {
    if (cache_) cache_->finishPlanned();
  }
  PictureCache::Stats pictureStats() const override { return cache_ ? cache_->stats() : PictureCache::Stats{}; }
  std::size_t staticLayerFrames() const override { return layerFrames_; }
  bool prepared(const SceneObject& o) const override;
  std::optional<Vec2> toLogical(int px, int py) const override;

 protected:
  Log& log_;
  SDL_Renderer* sdl_ = nullptr;
  int outW_ = 0, outH_ = 0;

  // Makes the picture cache (its workers may start before the SDL renderer
  // exists; textures are made once it is attached).
  void startCache();
  // A budget of 0 is sized to the output: a few full screens of pictures.
  void sizeBudget();
  // Frees every texture and font; called before the SDL renderer goes.
  void releaseAll();
  // The letterbox of the logical screen in an output of w x h pixels.
  void layout(int w, int h);
  // Draws the world onto the current render target (bars black).
  void render(const World& world);
  // Compose what did not change since the last frame once, into a layer of
  // its own, and draw only the rest over a copy of it (window renderers).
  void useStaticLayer(bool on);
  // Frees the static layer (the output changed size, or the renderer goes).
  void dropLayer();
  // Starts making the pictures of the world's current frame (the window's
  // first frame, while its renderer starts up).
  void planFirstFrame(const World& world);
  void logOnce(const std::string& text) const { logged_.line(text); }
  // The pixels the output (render target null) is drawn into, when the
  // backend may write them itself: then a large blended fill (a fade over
  // the whole screen) is blended there directly, to the same pixels as
  // SDL's, in a fraction of the time. Null: SDL draws every operation.
  virtual SDL_Surface* outputPixels() { return nullptr; }

  // One drawing operation of a frame, as the walk of the scene graph makes
  // it; frames are drawn from these, and compared by them.
  struct DrawOp {
    SDL_Texture* tex = nullptr;  // null: a filled rectangle
    SDL_Rect clip{}, rect{}, src{};
    SDL_FRect part{};  // a copy of part of the picture: src onto part
    bool partial = false;
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    friend bool operator==(const DrawOp& x, const DrawOp& y) {
      return x.tex == y.tex && SDL_RectEquals(&x.clip, &y.clip) && SDL_RectEquals(&x.rect, &y.rect) &&
             x.partial == y.partial &&
             (!x.partial || (SDL_RectEquals(&x.src, &y.src) && x.part.x == y.part.x && x.part.y == y.part.y &&
                             x.part.w == y.part.w && x.part.h == y.part.h)) &&
             x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a && x.blend == y.blend;
    }
    // Pixels it touches (its rectangle within its clip).
    long long area() const {
      SDL_Rect in;
      if (!SDL_IntersectRect(&rect, &clip, &in)) return 0;
      return static_cast<long long>(in.w) * in.h;
    }
  };

  // Frames drawn only where they differ from the last one drawn: for
  // targets that keep their pixels from frame to frame (SDL's software
  // renderer, on a surface or the window's own framebuffer). Also what a
  // frame that changed nothing costs: nothing.
  void drawChangesOnly(bool on) {
    changesOnly_ = on;
    wholeNext_ = true;
  }
  // The target lost its pixels (exposed, resized): the next frame is drawn whole.
  void drawWholeNext() { wholeNext_ = true; }
  // What the last frame drawn changed, in output pixels (empty: nothing).
  const SDL_Rect& changed() const { return changed_; }

  // Draws the frame's operations (ops_): over the static layer, and only
  // where they change the target when drawChangesOnly is on.
  void drawFrame();
  void clearOutput();
  // `within`: only the part of the operation inside it is drawn.
  void execute(const DrawOp& op, const SDL_Rect* within = nullptr);
  // A blended fill of `area` onto outputPixels(); false when it cannot be
  // done there (SDL draws it then).
  bool blendFillDirectly(const DrawOp& op, const SDL_Rect& area);
  // The static layer: the longest run of this frame's first operations that
  // the last frame drew alike holds what is not moving (a fade, a tween, the
  // falling snow, an advert's countdown are drawn after it, each frame). It
  // is composed once into a texture, when it draws more than the full
  // screen that copying the layer costs (by a quarter), and kept while the
  // frames begin with it. Returns how
  // many operations the layer drew (0: none; the frame is drawn whole).
  std::size_t composeStatic();
  void copyLayer();
  // Where this frame's operations draw other pixels than the last frame's:
  // around what differs between the two, past the run both begin with and
  // the run both end with. A picture drawn stretched that reaches across
  // its edge is taken in whole (a stretch cut short may sample its texels
  // otherwise). False when the frames draw alike.
  bool findChanges(SDL_Rect& area) const;

 private:
  float scale_ = 1, originX_ = 0, originY_ = 0;
  LogOnce logged_;
  mutable TextFonts text_;  // shape pictures are made by const makers
  CacheSettings cacheSettings_;
  std::unique_ptr<PictureCache> cache_;
  const SceneObject* pressed_ = nullptr;         // the frame being drawn's pressed control
  const AnimationPlayer* animations_ = nullptr;  // the frame being drawn's animations
  // Shown objects are numbered in drawing order; those before the cover (an
  // opaque picture over the whole screen) are hidden by it and not drawn.
  std::size_t ordinal_ = 0, coverOrdinal_ = 0;
  SDL_Rect currentClip_{};
  std::vector<DrawOp> ops_, prevOps_, layerOps_;  // this frame's, the last frame's, the layer's
  bool staticLayer_ = false;
  SDL_Texture* layer_ = nullptr;
  std::size_t layerFrames_ = 0;
  bool changesOnly_ = false, wholeNext_ = true;
  SDL_Rect drawArea_{};  // the part of the output the frame being drawn redraws
  SDL_Rect changed_{};

  // Logical rectangle to output pixels. Edges are rounded one by one, so
  // rectangles that touch in logical units touch on screen.
  SDL_Rect toPixels(const Rect& r) const { return heldRect(toPixelBox(r)); }
  PixelBox toPixelBox(const Rect& r) const;

  // The walk of the scene graph (scene_walk.cpp).
  // `dim`: inside a pressed control without a pressed picture of its own.
  // `onPicture`: inside an object drawn from a file picture, where greybox
  // label panels are not drawn. `shift`: what playing animations of its
  // parents move it by, in logical units.
  void drawObject(const SceneObject& o, const SDL_Rect& clip, bool dim, bool onPicture, Vec2 shift = {});
  static Rect moved(const Rect& r, Vec2 by) {
    return Rect{r.left + by.x, r.bottom + by.y, r.right + by.x, r.top + by.y};
  }
  // `clip` narrowed to the part `crop` (fractions of `place`) shows; false
  // when nothing is left.
  bool cropped(const SDL_Rect& clip, const Rect& place, const Rect& crop, SDL_Rect& out) const;
  void drawImage(const SceneObject& o, const Image& img, const Rect& at, const SDL_Rect& clip, bool pressed, bool dim,
                 const Sprite* instead, float alpha);
  // A sprite at `at` (`o`'s box, perhaps moved), tinted.
  void drawPicture(const SceneObject& o, const Sprite* s, Color c, float alpha, const Rect& at, const SDL_Rect& clip);
  // `at`: where the picture lies, logical units.
  void drawTexture(const Picture* pic, Color c, const Rect& at, const SDL_Rect& clip);
  // A picture opaque in some of its rows (or the same columns of them),
  // drawn at its own size: those parts are copied without blending
  // (blending an opaque pixel gives that pixel, and costs several times a
  // copy in software), each cut to the clip.
  void copyInBands(const DrawOp& op, const Picture& pic);
  void fillRect(const SDL_Rect& rect, const SDL_Rect& clip, Color c);
  // The ordinal of the last shown object whose picture is opaque, fully
  // opaque in its colour and covers the whole screen (0: none). Numbered as
  // drawObject numbers them.
  std::size_t findCover(const World& world, const SDL_Rect& screen);
  // The pictures of what is on screen now, as the next draw would make them.
  void planShown(const SceneObject& o, const SDL_Rect& clip, std::vector<PictureCache::Planned>& plan) const;
  // The file pictures of `o` and its shown children, which may be made on
  // a worker thread (shape pictures are quick and use the fonts: made on need).
  // The object itself counts even while hidden: it is expected to show.
  void planPictures(const SceneObject& o, std::vector<PictureCache::Planned>& plan, bool top = true) const;

  // The pictures of sprites (sprite_pictures.cpp).
  // A sprite that is one plain rectangle over its whole box (a wall, a fade,
  // a backdrop): its colour. Such sprites are filled, not made into pictures.
  static std::optional<Color> solidFill(const Sprite& s);
  // Pixel size at which a picture of `size` logical units is rasterised.
  std::pair<int, int> pixelSize(Vec2 size) const;
  // The key and maker of a sprite drawn over `size` logical units; empty
  // when nothing would be drawn.
  std::optional<PictureCache::Planned> pictureOf(const Sprite& s, Vec2 size) const;
  const Picture* spriteTexture(const Sprite& s, Vec2 size);
  const Picture* panelTexture(const std::string& label, Vec2 size);
  SurfacePtr readPng(const Sprite& s) const;
  SurfacePtr drawSvg(const Sprite& s, int w, int h) const;
};

}  // namespace er
