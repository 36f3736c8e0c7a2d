#include "render/renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/assets.hpp"
#include "base/log.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "render/pixel_rects.hpp"
#include "render/font_file.hpp"
#include "render/picture_cache.hpp"
#include "render/svg_raster.hpp"

namespace er {

namespace {

// Pictures are rasterised at most this many pixels on a side (larger ones are
// stretched when drawn).
constexpr int kMaxTextureSide = 4096;

// A pressed control without a pressed picture is drawn at this share of its
// brightness (with what lies inside it).
constexpr float kPressedShade = 0.7f;

// Greybox panels: their look, in logical units and 0..1 colours.
constexpr Color kPanelFill{0.5f, 0.5f, 0.5f, 1};
constexpr Color kPanelBorder{0.3f, 0.3f, 0.3f, 1};
constexpr Color kPanelText{0.95f, 0.95f, 0.95f, 1};
constexpr float kPanelPadding = 4;
// Label size is 0.4 of the panel height, held between these two: a panel 30 units high gets 12,
// one 100 high gets 16 instead of 40, one 10 high gets 6 instead of 4.
constexpr float kPanelTextMax = 16;
constexpr float kPanelTextMin = 6;

// Clamping first makes colours outside 0..1 saturate instead of wrapping. Adding 0.5 rounds to the
// nearest step: 0.5 becomes 127.5 + 0.5 = 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A picture being rasterised: straight (not premultiplied) ARGB pixels.
class Canvas {
 public:
  // Pixels start at zero, fully transparent, and stay so wherever no shape lands. The sides are
  // widened before multiplying so that the product is not computed in int.
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {}
  int width() const { return w_; }
  int height() const { return h_; }
  const std::uint32_t* data() const { return px_.data(); }
  // One translucent pixel, such as a smoothed edge, is enough to make this false and keep blending
  // on for the texture.
  bool opaque() const {
    return std::all_of(px_.begin(), px_.end(), [](std::uint32_t p) { return (p >> 24) == 0xff; });
  }

  // Paints `c` over pixel (x, y) with coverage 0..1.
  void blend(int x, int y, Color c, float coverage) {
    float sa = std::clamp(c.a, 0.0f, 1.0f) * coverage;
    // The bounds test lets callers such as drawText() pass positions that hang over the canvas
    // edge.
    if (sa <= 0 || x < 0 || y < 0 || x >= w_ || y >= h_) return;
    std::uint32_t& d = px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)];
    // Full coverage replaces the pixel outright, which skips the division below and its rounding.
    if (sa >= 1) {
      d = 0xff000000u | static_cast<std::uint32_t>(toByte(c.r)) << 16 | static_cast<std::uint32_t>(toByte(c.g)) << 8 |
          toByte(c.b);
      return;
    }
    float da = static_cast<float>(d >> 24) / 255.0f;
    float dr = static_cast<float>((d >> 16) & 0xff) / 255.0f;
    float dg = static_cast<float>((d >> 8) & 0xff) / 255.0f;
    float db = static_cast<float>(d & 0xff) / 255.0f;
    float oa = sa + da * (1 - sa);
    // Source-over for straight alpha: colours are weighted by alpha, then divided by the result's
    // alpha. With sa and da both 0.5, oa is 0.75 and the new colour counts for 0.5 / 0.75, two
    // thirds. sa is above zero here, so oa is too.
    auto mix = [&](float s, float dc) { return (s * sa + dc * da * (1 - sa)) / oa; };
    d = static_cast<std::uint32_t>(toByte(oa)) << 24 | static_cast<std::uint32_t>(toByte(mix(c.r, dr))) << 16 |
        static_cast<std::uint32_t>(toByte(mix(c.g, dg))) << 8 | toByte(mix(c.b, db));
  }

  // Fills the pixels of [x0,x1) x [y0,y1) (pixel units, clamped to the canvas)
  // with the regions a sample function reports: 0 outside, 1 fill, 2 outline.
  // Each pixel takes 4 samples, so edges are smoothed.
  template <class Region>
  void paint(float x0, float y0, float x1, float y1, Color fill, Color outline, const Region& region) {
    // Rounding outwards takes in pixels that are only partly touched; clamping then lets a shape
    // reach beyond the canvas.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)));
    int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
    // Sample offsets within a pixel, in each direction: the centres of its four quarters.
    static constexpr float kSub[2] = {0.25f, 0.75f};
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) {
        int fillHits = 0, outlineHits = 0;
        for (float sy : kSub)
          for (float sx : kSub) {
            int r = region(static_cast<float>(x) + sx, static_cast<float>(y) + sy);
            fillHits += r == 1;
            outlineHits += r == 2;
          }
        // With 3 samples in the fill and 1 in the outline, the fill is blended at 0.75 and the
        // outline then goes over it at 0.25.
        if (fillHits) blend(x, y, fill, static_cast<float>(fillHits) / 4);
        if (outlineHits) blend(x, y, outline, static_cast<float>(outlineHits) / 4);
      }
  }

  // An axis-aligned rectangle [x0,x1) x [y0,y1) in pixel units, filled, with an
  // outline `wx` / `wy` pixels thick inside its edges when `outline` shows.
  // Edge pixels take the exact share of their area that the rectangle covers.
  void rect(float x0, float y0, float x1, float y1, Color fill, Color outline, bool outlined, float wx, float wy) {
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)));
    int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
    if (ix0 >= ix1 || iy0 >= iy1) return;
    // Length of pixel p that lies within [a0,a1). For 2.25 to 5, pixel 2 gives 0.75 and pixel 3
    // gives 1; a pixel outside gives a negative length, clamped to 0.
    auto cover = [](float a0, float a1, int p) {
      float lo = std::max(a0, static_cast<float>(p)), hi = std::min(a1, static_cast<float>(p + 1));
      return std::clamp(hi - lo, 0.0f, 1.0f);
    };
    // When the borders of opposite sides meet there is no room for a fill, and the whole rectangle
    // is painted as outline.
    const bool hasInner = outlined && x1 - x0 > 2 * wx && y1 - y0 > 2 * wy;
    std::vector<float> outerX, innerX;
    for (int x = ix0; x < ix1; ++x) {
      outerX.push_back(cover(x0, x1, x));
      // Without an outline the inner share equals the outer one, so the fill takes everything and
      // no border is left over.
      innerX.push_back(hasInner ? cover(x0 + wx, x1 - wx, x) : outlined ? 0.0f : outerX.back());
    }
    for (int y = iy0; y < iy1; ++y) {
      float outerY = cover(y0, y1, y);
      float innerY = hasInner ? cover(y0 + wy, y1 - wy, y) : outlined ? 0.0f : outerY;
      for (int x = ix0; x < ix1; ++x) {
        auto i = static_cast<std::size_t>(x - ix0);
        // Coverage of an axis-aligned rectangle is the product of its shares in x and y, so a
        // corner pixel half covered both ways gets 0.25. This is why the columns can be worked out
        // once for all rows.
        float outer = outerX[i] * outerY, inner = innerX[i] * innerY;
        if (inner > 0) blend(x, y, fill, inner);
        // What the rectangle covers beyond its inner part is the border's share of this pixel.
        if (outlined && outer > inner) blend(x, y, outline, outer - inner);
      }
    }
  }

 private:
  int w_, h_;
  std::vector<std::uint32_t> px_;
};

class SdlRenderer : public Renderer {
 public:
  SdlRenderer(Log& log, CacheSettings cache) : log_(log), cacheSettings_(cache) {
    if (TTF_Init() != 0) logOnce(std::string("render: text unavailable: ") + TTF_GetError());
    else ttfInit_ = true;
    IMG_Init(IMG_INIT_PNG);
  }

  // The derived destructors have already released everything by now, so this call finds empty maps
  // and does nothing.
  ~SdlRenderer() override { releaseAll(); }

  void prepare(const std::vector<const SceneObject*>& objects,
               const std::vector<World::ExpectedSprite>& sprites) override {
    if (!cache_) return;
    std::vector<PictureCache::Planned> plan;
    for (const SceneObject* o : objects)
      if (o) planPictures(*o, plan);
    for (const World::ExpectedSprite& e : sprites)
      if (e.on && e.sprite && !solidFill(*e.sprite))
        if (auto p = pictureOf(*e.sprite, e.on->size())) plan.push_back(std::move(*p));
    cache_->plan(std::move(plan));
  }

  bool idle() override { return cache_ && cache_->idle(); }

  bool readyToDraw(const World& world) override {
    if (!cache_ || !cache_->hasWorkers()) return true;
    std::vector<PictureCache::Planned> shown;
    pressed_ = world.pressed();
    const SDL_Rect screen = toPixels(kScreenRect);
    for (const SceneObject* root : world.roots()) planShown(*root, screen, shown);
    bool ready = true;
    for (PictureCache::Planned& p : shown)
      if (!cache_->request(p.key, std::move(p.make))) ready = false;
    return ready;
  }

  void finishPrepared() override {
    if (cache_) cache_->finishPlanned();
  }

  PictureCache::Stats pictureStats() const override { return cache_ ? cache_->stats() : PictureCache::Stats{}; }
  std::size_t staticLayerFrames() const override { return layerFrames_; }

  bool prepared(const SceneObject& o) const override {
    if (!cache_) return false;
    std::vector<PictureCache::Planned> plan;
    planPictures(o, plan);
    return std::all_of(plan.begin(), plan.end(), [&](const PictureCache::Planned& p) { return cache_->ready(p.key); });
  }

  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // The inverse of toPixels() for a single point, with y turned over because pixels count
  // downwards and logical units upwards.
  std::optional<Vec2> toLogical(int px, int py) const override {
    float lx = (static_cast<float>(px) - originX_) / scale_ + kScreenRect.left;
    float ly = kScreenRect.top - (static_cast<float>(py) - originY_) / scale_;
    // Points on the black bars give no position. Left and top edges count as inside, right and
    // bottom as outside, which matches pixel columns and rows growing to the right and down.
    if (lx < kScreenRect.left || lx >= kScreenRect.right || ly <= kScreenRect.bottom || ly > kScreenRect.top)
      return std::nullopt;
    return Vec2{lx, ly};
  }

 protected:
  Log& log_;
  SDL_Renderer* sdl_ = nullptr;
  int outW_ = 0, outH_ = 0;

  // Makes the picture cache (its workers may start before the SDL renderer
  // exists; textures are made once it is attached).
  void startCache() {
    if (cache_) cache_->attach(sdl_);
    else cache_ = std::make_unique<PictureCache>(sdl_, log_, cacheSettings_);
    sizeBudget();
  }

  // A budget of 0 is sized to the output: a few full screens of pictures.
  void sizeBudget() {
    if (cache_ && cacheSettings_.budgetBytes == 0)
      cache_->setBudget(kScreensOfBudget * pictureBytes(outW_, outH_));
  }

  // Frees every texture and font; called before the SDL renderer goes.
  void releaseAll() {
    dropLayer();
    cache_.reset();
    for (auto& [size, font] : fonts_)
      if (font) TTF_CloseFont(font);
    fonts_.clear();
    if (ttfInit_) TTF_Quit();
    ttfInit_ = false;
  }

  // The letterbox of the logical screen in an output of w x h pixels.
  void layout(int w, int h) {
    outW_ = std::max(1, w);
    outH_ = std::max(1, h);
    sizeBudget();
    scale_ = std::min(static_cast<float>(outW_) / kScreenWidth, static_cast<float>(outH_) / kScreenHeight);
    originX_ = (static_cast<float>(outW_) - kScreenWidth * scale_) / 2;
    originY_ = (static_cast<float>(outH_) - kScreenHeight * scale_) / 2;
  }

  // Draws the world onto the current render target (bars black).
  void render(const World& world) {
    if (!cache_) return;
    cache_->beginFrame();
    SDL_Rect screen = toPixels(kScreenRect);
    pressed_ = world.pressed();
    animations_ = &world.animations();
    coverOrdinal_ = findCover(world, screen);
    ordinal_ = 0;
    ops_.clear();
    for (SceneObject* root : world.roots()) drawObject(*root, screen, false, false);
    const std::size_t from = staticLayer_ ? composeStatic() : 0;
    if (from == 0) clearOutput();
    for (std::size_t i = from; i < ops_.size(); ++i) execute(ops_[i]);
    SDL_RenderSetClipRect(sdl_, nullptr);
    prevOps_.swap(ops_);
    cache_->endFrame();
  }

  // Compose what did not change since the last frame once, into a layer of
  // its own, and draw only the rest over a copy of it (window renderers).
  void useStaticLayer(bool on) {
    staticLayer_ = on;
    dropLayer();
  }
  // Frees the static layer (the output changed size, or the renderer goes).
  void dropLayer() {
    if (layer_) SDL_DestroyTexture(layer_);
    layer_ = nullptr;
    layerOps_.clear();
    prevOps_.clear();
  }

  // One drawing operation of a frame, as the walk of the scene graph makes
  // it; frames are drawn from these, and compared by them.
  struct DrawOp {
    SDL_Texture* tex = nullptr;  // null: a filled rectangle
    SDL_Rect clip{}, rect{}, src{};
    SDL_FRect part{};            // a copy of part of the picture: src onto part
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

  void clearOutput() {
    SDL_RenderSetClipRect(sdl_, nullptr);
    currentClip_ = SDL_Rect{-1, -1, -1, -1};
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
  }

  void execute(const DrawOp& op) {
    if (op.clip.x != currentClip_.x || op.clip.y != currentClip_.y || op.clip.w != currentClip_.w ||
        op.clip.h != currentClip_.h) {
      SDL_RenderSetClipRect(sdl_, &op.clip);
      currentClip_ = op.clip;
    }
    if (!op.tex) {
      SDL_SetRenderDrawBlendMode(sdl_, op.blend);
      SDL_SetRenderDrawColor(sdl_, op.r, op.g, op.b, op.a);
      SDL_RenderFillRect(sdl_, &op.rect);
      return;
    }
    SDL_SetTextureColorMod(op.tex, op.r, op.g, op.b);
    SDL_SetTextureAlphaMod(op.tex, op.a);
    SDL_SetTextureBlendMode(op.tex, op.blend);
    if (op.partial) SDL_RenderCopyF(sdl_, op.tex, &op.src, &op.part);
    else SDL_RenderCopy(sdl_, op.tex, nullptr, &op.rect);
  }

  // The static layer: the longest run of this frame's first operations that
  // the last frame drew alike holds what is not moving (a fade, a tween, the
  // falling snow, an advert's countdown are drawn after it, each frame). It
  // is composed once into a texture, when it draws more than the full
  // screen that copying the layer costs (by a quarter), and kept while the
  // frames begin with it. Returns how
  // many operations the layer drew (0: none; the frame is drawn whole).
  std::size_t composeStatic() {
    const std::size_t kept = layerOps_.size();
    if (layer_ && kept > 0 && kept <= ops_.size() && std::equal(layerOps_.begin(), layerOps_.end(), ops_.begin())) {
      copyLayer();
      return kept;
    }
    std::size_t same = 0;
    long long area = 0;
    while (same < ops_.size() && same < prevOps_.size() && ops_[same] == prevOps_[same]) area += ops_[same++].area();
    // Worth it when the run draws more than the one full-screen copy the
    // layer costs each frame, by a margin.
    if (same < 2 || same == ops_.size() || 4 * area < 5LL * outW_ * outH_) {
      layerOps_.clear();
      return 0;
    }
    if (!layer_) {
      layer_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
      if (!layer_) {
        logOnce(std::string("render: no static layer: ") + SDL_GetError());
        staticLayer_ = false;
        return 0;
      }
      SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    }
    SDL_Texture* out = SDL_GetRenderTarget(sdl_);
    SDL_SetRenderTarget(sdl_, layer_);
    clearOutput();
    for (std::size_t i = 0; i < same; ++i) execute(ops_[i]);
    SDL_SetRenderTarget(sdl_, out);
    layerOps_.assign(ops_.begin(), ops_.begin() + static_cast<std::ptrdiff_t>(same));
    copyLayer();
    return same;
  }

  void copyLayer() {
    ++layerFrames_;
    SDL_RenderSetClipRect(sdl_, nullptr);
    currentClip_ = SDL_Rect{-1, -1, -1, -1};
    SDL_RenderCopy(sdl_, layer_, nullptr, nullptr);
  }

  // Thread-safe: pictures are made on worker threads too.
  void logOnce(const std::string& text) const {
    std::lock_guard lock(loggedMutex_);
    if (logged_.insert(text).second) log_.line(text);
  }

 private:
  float scale_ = 1, originX_ = 0, originY_ = 0;
  bool ttfInit_ = false;
  // Fonts are opened on first use, on the main thread (shape pictures are
  // made only there).
  mutable std::string fontFile_;
  mutable bool fontSearched_ = false;
  mutable std::map<int, TTF_Font*> fonts_;  // by pixels * 2 + bold
  mutable std::mutex fontMutex_;
  CacheSettings cacheSettings_;
  std::unique_ptr<PictureCache> cache_;
  const SceneObject* pressed_ = nullptr;  // the frame being drawn's pressed control
  const AnimationPlayer* animations_ = nullptr;  // the frame being drawn's animations
  // Shown objects are numbered in drawing order; those before the cover (an
  // opaque picture over the whole screen) are hidden by it and not drawn.
  std::size_t ordinal_ = 0, coverOrdinal_ = 0;
  SDL_Rect currentClip_{};
  std::vector<DrawOp> ops_, prevOps_, layerOps_;  // this frame's, the last frame's, the layer's
  bool staticLayer_ = false;
  SDL_Texture* layer_ = nullptr;
  std::size_t layerFrames_ = 0;
  mutable std::mutex loggedMutex_;
  mutable std::set<std::string> logged_;

  // Logical rectangle to output pixels. Edges are rounded one by one, so
  // rectangles that touch in logical units touch on screen.
  SDL_Rect toPixels(const Rect& r) const { return heldRect(toPixelBox(r)); }
  PixelBox toPixelBox(const Rect& r) const {
    auto px = [&](float x) { return static_cast<double>(originX_ + (x - kScreenRect.left) * scale_); };
    auto py = [&](float y) { return static_cast<double>(originY_ + (kScreenRect.top - y) * scale_); };
    return PixelBox{px(r.left), py(r.top), px(r.right), py(r.bottom)};
  }

  // `dim`: inside a pressed control without a pressed picture of its own.
  // `onPicture`: inside an object drawn from a file picture, where greybox
  // label panels are not drawn. `shift`: what playing animations of its
  // parents move it by, in logical units.
  void drawObject(const SceneObject& o, const SDL_Rect& clip, bool dim, bool onPicture, Vec2 shift = {}) {
    if (!o.activeSelf()) return;  // a hidden object hides everything under it
    const bool covered = ordinal_++ < coverOrdinal_;
    // The one hook of the animations (core/animation.hpp): a playing run
    // draws the object moved, faded, cropped, with another frame, or with a
    // picture over it. Nothing of the object itself changes.
    const Appearance* look = animations_ ? animations_->appearance(o) : nullptr;
    const Rect place = o.worldRect();
    const Vec2 own = look ? Vec2{shift.x + look->offset.x, shift.y + look->offset.y} : shift;
    const Rect drawnAt = moved(place, own);
    SDL_Rect rect = toPixels(drawnAt);
    const bool pressed = &o == pressed_;
    const Image* img = o.image();
    if (pressed && !(img && img->pressedSprite)) dim = true;
    SDL_Rect imageClip = clip;
    if (look && look->cropped && !cropped(clip, place, look->crop, imageClip)) imageClip = SDL_Rect{0, 0, 0, 0};
    if (img && !covered && SDL_HasIntersection(&rect, &imageClip) && !(onPicture && !img->sprite()))
      drawImage(o, *img, drawnAt, imageClip, pressed, dim, look ? look->sprite : nullptr, look ? look->alpha : 1.0f);
    if (img && img->sprite() && img->color().a > 0 && (!img->sprite()->svg.empty() || !img->sprite()->png.empty()))
      onPicture = true;
    const auto& children = o.children();
    SDL_Rect inner = clip;
    const bool clipsOut = o.clipsChildren() && !SDL_IntersectRect(&clip, &rect, &inner);
    if (!clipsOut)
      for (const SceneObject* child : children) drawObject(*child, inner, dim, onPicture, own);
    // A picture over an object without one of its own (an invisible control
    // over a drawn door) is drawn in its own colours.
    if (look && look->over) {
      SDL_Rect overClip = clip;
      const Vec2 at{shift.x + look->overOffset.x, shift.y + look->overOffset.y};
      if (!look->overCropped || cropped(clip, place, look->overCrop, overClip))
        drawPicture(o, look->over, img ? img->color() : Color{}, look->overAlpha, moved(place, at), overClip);
    }
  }

  static Rect moved(const Rect& r, Vec2 by) { return Rect{r.left + by.x, r.bottom + by.y, r.right + by.x, r.top + by.y}; }

  // `clip` narrowed to the part `crop` (fractions of `place`) shows; false
  // when nothing is left.
  bool cropped(const SDL_Rect& clip, const Rect& place, const Rect& crop, SDL_Rect& out) const {
    const float w = place.right - place.left, h = place.top - place.bottom;
    const Rect part{place.left + w * crop.left, place.bottom + h * crop.bottom, place.left + w * crop.right,
                    place.bottom + h * crop.top};
    if (part.empty()) return false;
    const SDL_Rect px = toPixels(part);
    return SDL_IntersectRect(&clip, &px, &out) == SDL_TRUE;
  }

  void drawImage(const SceneObject& o, const Image& img, const Rect& at, const SDL_Rect& clip, bool pressed,
                 bool dim, const Sprite* instead, float alpha) {
    Color c = img.color();
    c.a *= alpha;
    if (c.a <= 0) return;
    if (dim) c = Color{c.r * kPressedShade, c.g * kPressedShade, c.b * kPressedShade, c.a};
    if (const Sprite* s = pressed && img.pressedSprite ? img.pressedSprite : instead ? instead : img.sprite()) {
      drawPicture(o, s, c, 1, at, clip);
    } else if (!o.label().empty()) {
      drawTexture(panelTexture(o.label(), o.size()), c, at, clip);
    }
  }

  // A sprite at `at` (`o`'s box, perhaps moved), tinted.
  void drawPicture(const SceneObject& o, const Sprite* s, Color c, float alpha, const Rect& at, const SDL_Rect& clip) {
    c.a *= alpha;
    if (c.a <= 0) return;
    const SDL_Rect rect = toPixels(at);
    if (auto fill = solidFill(*s)) {
      SDL_Rect inside;
      if (SDL_IntersectRect(&rect, &clip, &inside))
        fillRect(inside, clip, Color{fill->r * c.r, fill->g * c.g, fill->b * c.b, fill->a * c.a});
      return;
    }
    drawTexture(spriteTexture(*s, o.size()), c, at, clip);
  }

  // `at`: where the picture lies, logical units.
  void drawTexture(const Picture* pic, Color c, const Rect& at, const SDL_Rect& clip) {
    if (!pic || !pic->texture) return;
    const SDL_Rect rect = toPixels(at);
    DrawOp op;
    op.tex = pic->texture;
    op.clip = clip;
    op.rect = rect;
    op.r = toByte(c.r);
    op.g = toByte(c.g);
    op.b = toByte(c.b);
    op.a = toByte(c.a);
    // Opaque pictures drawn fully opaque need no blending (much cheaper in software).
    op.blend = pic->opaque && op.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_Rect inside;
    if (SDL_IntersectRect(&rect, &clip, &inside) && SDL_RectEquals(&inside, &rect)) {
      if (staticLayer_ && !pic->bands.empty() && op.a == 255 && copyInBands(op, *pic)) return;
      ops_.push_back(op);
      return;
    }
    // Reaching past the clip: only the visible part is stretched and drawn.
    int texW = 0, texH = 0;
    SDL_QueryTexture(op.tex, nullptr, nullptr, &texW, &texH);
    op.partial = true;
    if (visiblePart(toPixelBox(at), texW, texH, clip, op.src, op.part)) ops_.push_back(op);
  }

  // A picture opaque in some of its rows, drawn at its own size: those rows
  // are copied without blending (blending an opaque pixel gives that pixel,
  // and costs several times a copy in software). False when it is scaled.
  bool copyInBands(const DrawOp& op, const Picture& pic) {
    int texW = 0, texH = 0;
    SDL_QueryTexture(op.tex, nullptr, nullptr, &texW, &texH);
    if (texW != op.rect.w || texH != op.rect.h) return false;
    for (const RowBand& b : pic.bands) {
      DrawOp band = op;
      band.partial = true;
      band.src = SDL_Rect{0, b.y0, texW, b.y1 - b.y0};
      band.rect = SDL_Rect{op.rect.x, op.rect.y + b.y0, texW, b.y1 - b.y0};
      band.part = SDL_FRect{static_cast<float>(band.rect.x), static_cast<float>(band.rect.y),
                            static_cast<float>(band.rect.w), static_cast<float>(band.rect.h)};
      band.blend = b.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
      ops_.push_back(band);
    }
    return true;
  }

  // A sprite that is one plain rectangle over its whole box (a wall, a fade,
  // a backdrop): its colour. Such sprites are filled, not made into pictures.
  static std::optional<Color> solidFill(const Sprite& s) {
    if (!s.svg.empty() || !s.png.empty() || s.shapes.size() != 1) return std::nullopt;
    const Shape& sh = s.shapes.front();
    if (sh.kind != Shape::Kind::Rect || sh.radius > 0 || (sh.outline.a > 0 && sh.width > 0)) return std::nullopt;
    const Rect& b = sh.box;
    const float hw = s.size.x / 2, hh = s.size.y / 2;
    if (std::min(b.left, b.right) > -hw || std::max(b.left, b.right) < hw || std::min(b.bottom, b.top) > -hh ||
        std::max(b.bottom, b.top) < hh)
      return std::nullopt;
    return Color{std::clamp(sh.color.r, 0.0f, 1.0f), std::clamp(sh.color.g, 0.0f, 1.0f),
                 std::clamp(sh.color.b, 0.0f, 1.0f), std::clamp(sh.color.a, 0.0f, 1.0f)};
  }

  void fillRect(const SDL_Rect& rect, const SDL_Rect& clip, Color c) {
    DrawOp op;
    op.a = toByte(c.a);
    if (op.a == 0) return;
    op.clip = clip;
    op.rect = rect;
    op.r = toByte(c.r);
    op.g = toByte(c.g);
    op.b = toByte(c.b);
    op.blend = op.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    ops_.push_back(op);
  }

  // Pixel size at which a picture of `size` logical units is rasterised.
  std::pair<int, int> pixelSize(Vec2 size) const {
    int w = heldPixel(static_cast<double>(size.x * scale_));
    int h = heldPixel(static_cast<double>(size.y * scale_));
    if (w > kMaxTextureSide || h > kMaxTextureSide) {
      float shrink = static_cast<float>(kMaxTextureSide) / static_cast<float>(std::max(w, h));
      w = std::max(1, static_cast<int>(static_cast<float>(w) * shrink));
      h = std::max(1, static_cast<int>(static_cast<float>(h) * shrink));
    }
    return {w, h};
  }

  static PictureKey keyOf(const Sprite& s, int w, int h) { return PictureKey{&s, {}, w, h, s.name, s.shapes.size()}; }

  // The key and maker of a sprite drawn over `size` logical units; empty
  // when nothing would be drawn.
  std::optional<PictureCache::Planned> pictureOf(const Sprite& s, Vec2 size) const {
    if (!s.png.empty()) {
      return PictureCache::Planned{keyOf(s, 0, 0), [this, &s] { return readPng(s); }};
    }
    auto [w, h] = pixelSize(size);
    if (w <= 0 || h <= 0) return std::nullopt;
    if (!s.svg.empty()) return PictureCache::Planned{keyOf(s, w, h), [this, &s, w = w, h = h] { return drawSvg(s, w, h); }};
    return PictureCache::Planned{keyOf(s, w, h), [this, &s, w = w, h = h] {
                                   Canvas canvas(w, h);
                                   drawShapes(canvas, s);
                                   return toSurface(canvas);
                                 }};
  }

  // The file pictures of `o` and its shown children, which may be made on
  // a worker thread (shape pictures are quick and use the fonts: made on need).
  // The object itself counts even while hidden: it is expected to show.
  void planPictures(const SceneObject& o, std::vector<PictureCache::Planned>& plan, bool top = true) const {
    if (!top && !o.activeSelf()) return;
    if (const Image* img = o.image(); img && img->sprite() && img->color().a > 0 && !solidFill(*img->sprite()))
      if (auto p = pictureOf(*img->sprite(), o.size())) plan.push_back(std::move(*p));
    for (const SceneObject* child : o.children()) planPictures(*child, plan, false);
  }

  static bool encloses(const SDL_Rect& outer, const SDL_Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
  }

  // The ordinal of the last shown object whose picture is opaque, fully
  // opaque in its colour and covers the whole screen (0: none). Numbered as
  // drawObject numbers them.
  std::size_t findCover(const World& world, const SDL_Rect& screen) {
    std::vector<std::pair<std::size_t, const SceneObject*>> candidates;
    std::size_t n = 0;
    std::function<void(const SceneObject&, const SDL_Rect&)> visit = [&](const SceneObject& o, const SDL_Rect& clip) {
      if (!o.activeSelf()) return;
      const std::size_t ordinal = n++;
      SDL_Rect rect = toPixels(o.worldRect());
      if (const Image* img = o.image(); img && img->sprite() && toByte(img->color().a) == 255 &&
                                        encloses(clip, screen) && encloses(rect, screen) &&
                                        !world.animations().playing(o))
        candidates.emplace_back(ordinal, &o);
      SDL_Rect inner = clip;
      if (o.clipsChildren() && !SDL_IntersectRect(&clip, &rect, &inner)) return;
      for (const SceneObject* child : o.children()) visit(*child, inner);
    };
    for (const SceneObject* root : world.roots()) visit(*root, screen);
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
      const SceneObject& o = *it->second;
      const Image& img = *o.image();
      const Sprite* s = &o == pressed_ && img.pressedSprite ? img.pressedSprite : img.sprite();
      if (auto fill = solidFill(*s)) {
        if (toByte(fill->a) == 255) return it->first;
        continue;
      }
      const Picture* pic = spriteTexture(*s, o.size());
      if (pic && pic->texture && pic->opaque) return it->first;
    }
    return 0;
  }

  // The pictures of what is on screen now, as the next draw would make them.
  void planShown(const SceneObject& o, const SDL_Rect& clip, std::vector<PictureCache::Planned>& plan) const {
    if (!o.activeSelf()) return;
    SDL_Rect rect = toPixels(o.worldRect());
    if (const Image* img = o.image(); img && img->color().a > 0 && SDL_HasIntersection(&rect, &clip)) {
      const Sprite* s = &o == pressed_ && img->pressedSprite ? img->pressedSprite : img->sprite();
      if (s && !solidFill(*s)) {
        if (auto p = pictureOf(*s, o.size())) plan.push_back(std::move(*p));
      }
    }
    SDL_Rect inner = clip;
    if (o.clipsChildren() && !SDL_IntersectRect(&clip, &rect, &inner)) return;
    for (const SceneObject* child : o.children()) planShown(*child, inner, plan);
  }

 protected:
  // Starts making the pictures of the world's current frame (the window's
  // first frame, while its renderer starts up).
  void planFirstFrame(const World& world) {
    if (!cache_) return;
    std::vector<PictureCache::Planned> plan;
    const SDL_Rect screen = toPixels(kScreenRect);
    for (const SceneObject* root : world.roots()) planShown(*root, screen, plan);
    cache_->plan(std::move(plan));
  }

 private:

  const Picture* spriteTexture(const Sprite& s, Vec2 size) {
    auto p = pictureOf(s, size);
    return p ? cache_->need(p->key, p->make) : nullptr;
  }

  const Picture* panelTexture(const std::string& label, Vec2 size) {
    auto [w, h] = pixelSize(size);
    if (w <= 0 || h <= 0) return nullptr;
    PictureKey key{nullptr, label, w, h, {}, 0};
    return cache_->need(key, [&, w = w, h = h] {
      Canvas canvas(w, h);
      // The panel as a sprite of its own size: fill, a one-unit border, the
      // label centred and wrapped inside the padding.
      Sprite panel;
      panel.size = size;
      Shape back;
      back.kind = Shape::Kind::Rect;
      back.box = Rect{-size.x / 2, -size.y / 2, size.x / 2, size.y / 2};
      back.color = kPanelFill;
      back.outline = kPanelBorder;
      back.width = 1;
      panel.shapes.push_back(back);
      Shape text;
      text.kind = Shape::Kind::Text;
      text.box = Rect{back.box.left + kPanelPadding, back.box.bottom, back.box.right - kPanelPadding, back.box.top};
      text.color = kPanelText;
      text.text = label;
      text.size = std::clamp(size.y * 0.4f, kPanelTextMin, kPanelTextMax);
      panel.shapes.push_back(text);
      drawShapes(canvas, panel);
      return toSurface(canvas);
    });
  }

  SurfacePtr toSurface(const Canvas& canvas) const {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, canvas.width(), canvas.height(), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
      logOnce(std::string("render: cannot make a surface: ") + SDL_GetError());
      return nullptr;
    }
    const auto rowBytes = static_cast<std::size_t>(canvas.width()) * 4;
    for (int y = 0; y < canvas.height(); ++y)
      std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                  canvas.data() + static_cast<std::ptrdiff_t>(y) * canvas.width(), rowBytes);
    return surface;
  }

  SurfacePtr readPng(const Sprite& s) const {
    SurfacePtr surface(IMG_Load(s.png.string().c_str()));
    if (!surface) logOnce("render: cannot read " + s.png.string() + " for sprite " + s.name + ": " + IMG_GetError());
    return surface;
  }

  SurfacePtr drawSvg(const Sprite& s, int w, int h) const {
    std::string error;
    SurfacePtr surface(rasteriseSvg(s.svg, s.camera, w, h, error));
    if (!surface) logOnce("render: cannot draw sprite " + s.name + ": " + error);
    return surface;
  }

  // Rasterises a sprite's shapes onto a canvas covering its whole box.
  void drawShapes(Canvas& canvas, const Sprite& s) const {
    if (s.size.x <= 0 || s.size.y <= 0) return;
    const float sx = static_cast<float>(canvas.width()) / s.size.x;
    const float sy = static_cast<float>(canvas.height()) / s.size.y;
    // Sprite units (centre origin, y up) to canvas pixels (top-left origin, y down).
    auto toX = [&](float x) { return (x + s.size.x / 2) * sx; };
    auto toY = [&](float y) { return (s.size.y / 2 - y) * sy; };
    for (const Shape& sh : s.shapes) {
      const float x0 = toX(std::min(sh.box.left, sh.box.right)), x1 = toX(std::max(sh.box.left, sh.box.right));
      const float y0 = toY(std::max(sh.box.top, sh.box.bottom)), y1 = toY(std::min(sh.box.top, sh.box.bottom));
      // Strokes stay at least one pixel wide at any scale.
      const float wx = std::max(sh.width * sx, 1.0f), wy = std::max(sh.width * sy, 1.0f);
      const bool outlined = sh.outline.a > 0 && sh.width > 0;
      switch (sh.kind) {
        case Shape::Kind::Rect:
          if (sh.radius > 0) roundedRect(canvas, sh, x0, y0, x1, y1, sh.radius * sx, sh.radius * sy, outlined, wx, wy);
          else canvas.rect(x0, y0, x1, y1, sh.color, sh.outline, outlined, wx, wy);
          break;
        case Shape::Kind::Ellipse: {
          const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
          const float rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
          if (rx <= 0 || ry <= 0) break;
          const float irx = rx - wx, iry = ry - wy;
          canvas.paint(x0, y0, x1, y1, sh.color, sh.outline, [&](float x, float y) {
            float u = (x - cx) / rx, v = (y - cy) / ry;
            if (u * u + v * v > 1) return 0;
            if (!outlined) return 1;
            if (irx <= 0 || iry <= 0) return 2;
            float iu = (x - cx) / irx, iv = (y - cy) / iry;
            return iu * iu + iv * iv > 1 ? 2 : 1;
          });
          break;
        }
        case Shape::Kind::Line: {
          const float ax = toX(sh.box.left), ay = toY(sh.box.bottom);
          const float bx = toX(sh.box.right), by = toY(sh.box.top);
          const float half = std::max(sh.width * std::sqrt(sx * sy), 1.0f) / 2;
          const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
          canvas.paint(std::min(ax, bx) - half, std::min(ay, by) - half, std::max(ax, bx) + half,
                       std::max(ay, by) + half, sh.color, sh.color, [&](float x, float y) {
                         float t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0f, 1.0f) : 0;
                         float ex = x - (ax + t * dx), ey = y - (ay + t * dy);
                         return ex * ex + ey * ey <= half * half ? 1 : 0;
                       });
          break;
        }
        case Shape::Kind::Text:
          drawText(canvas, sh, x0, y0, x1, y1, sy);
          break;
      }
    }
  }

  // A rectangle with corners rounded by rx x ry pixels (at most half its
  // sides), filled, with an outline wx x wy pixels thick inside its edge.
  static void roundedRect(Canvas& canvas, const Shape& sh, float x0, float y0, float x1, float y1, float rx, float ry,
                          bool outlined, float wx, float wy) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    if (hw <= 0 || hh <= 0) return;
    rx = std::min(rx, hw);
    ry = std::min(ry, hh);
    auto inside = [](float dx, float dy, float w, float h, float r1, float r2) {
      if (w <= 0 || h <= 0 || dx > w || dy > h) return false;
      const float qx = dx - (w - r1), qy = dy - (h - r2);
      if (qx <= 0 || qy <= 0 || r1 <= 0 || r2 <= 0) return true;
      return (qx / r1) * (qx / r1) + (qy / r2) * (qy / r2) <= 1;
    };
    canvas.paint(x0, y0, x1, y1, sh.color, sh.outline, [&](float x, float y) {
      const float dx = std::abs(x - cx), dy = std::abs(y - cy);
      if (!inside(dx, dy, hw, hh, rx, ry)) return 0;
      if (!outlined) return 1;
      return inside(dx, dy, hw - wx, hh - wy, std::max(rx - wx, 0.0f), std::max(ry - wy, 0.0f)) ? 1 : 2;
    });
  }

  // DejaVu Sans at `pixels`, or its bold face (beside it in the same folder).
  TTF_Font* font(int pixels, bool bold) const {
    pixels = std::clamp(pixels, 4, 512);
    const int key = pixels * 2 + (bold ? 1 : 0);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    if (!fontSearched_) {
      fontSearched_ = true;
      fontFile_ = textFontFile();
      if (fontFile_.empty()) logOnce("render: DejaVuSans.ttf not found (install fonts-dejavu-core); text is not drawn");
    }
    TTF_Font* f = nullptr;
    if (ttfInit_ && !fontFile_.empty()) {
      const std::string file =
          bold ? (std::filesystem::path(fontFile_).parent_path() / "DejaVuSans-Bold.ttf").string() : fontFile_;
      f = TTF_OpenFont(file.c_str(), pixels);
      if (!f && bold) f = TTF_OpenFont(fontFile_.c_str(), pixels);  // the regular face will do
      if (!f) logOnce("render: cannot open " + file + ": " + TTF_GetError());
      else TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    }
    fonts_[key] = f;
    return f;
  }

  // Text centred in its box, wrapped to the box width. Pictures are made on
  // worker threads too: the fonts are used by one at a time.
  void drawText(Canvas& canvas, const Shape& sh, float x0, float y0, float x1, float y1, float sy) const {
    if (sh.text.empty()) return;
    std::lock_guard lock(fontMutex_);
    TTF_Font* f = font(static_cast<int>(std::lround(sh.size * sy)), sh.bold);
    if (!f) return;
    const int wrap = std::max(1, static_cast<int>(x1 - x0));
    SurfacePtr raw(TTF_RenderUTF8_Blended_Wrapped(f, sh.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(wrap)));
    if (!raw) {
      logOnce(std::string("render: cannot draw text: ") + TTF_GetError());
      return;
    }
    SurfacePtr glyphs(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!glyphs) return;
    const int left = static_cast<int>(std::lround((x0 + x1) / 2 - static_cast<float>(glyphs->w) / 2));
    const int top = static_cast<int>(std::lround((y0 + y1) / 2 - static_cast<float>(glyphs->h) / 2));
    SDL_LockSurface(glyphs.get());
    const auto* bytes = static_cast<const std::uint8_t*>(glyphs->pixels);
    for (int y = 0; y < glyphs->h; ++y) {
      const std::uint8_t* row = bytes + static_cast<std::ptrdiff_t>(y) * glyphs->pitch;
      for (int x = 0; x < glyphs->w; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
        float coverage = static_cast<float>(pixel >> 24) / 255.0f;
        if (coverage > 0) canvas.blend(left + x, top + y, sh.color, coverage);
      }
    }
    SDL_UnlockSurface(glyphs.get());
  }

};

// Draws onto a surface in memory with SDL's software renderer.
class OffscreenRenderer final : public SdlRenderer {
 public:
  OffscreenRenderer(int w, int h, Log& log, CacheSettings cache, bool staticLayer) : SdlRenderer(log, cache) {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface_) {
      log_.line(std::string("render: cannot make a surface: ") + SDL_GetError());
      return;
    }
    sdl_ = SDL_CreateSoftwareRenderer(surface_.get());
    if (!sdl_) log_.line(std::string("render: cannot make a software renderer: ") + SDL_GetError());
    if (sdl_) startCache();
    layout(surface_->w, surface_->h);
    if (sdl_) useStaticLayer(staticLayer);
    if (sdl_) {
      SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
      SDL_RenderClear(sdl_);
    }
  }

  ~OffscreenRenderer() override {
    releaseAll();
    if (sdl_) SDL_DestroyRenderer(sdl_);
  }

  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  void draw(const World& world) override {
    if (!sdl_) return;
    render(world);
    // SDL may queue drawing commands; flushing makes sure the surface holds the finished frame.
    SDL_RenderFlush(sdl_);
  }

  bool savePng(const std::filesystem::path& file) override {
    if (!surface_) return false;
    if (IMG_SavePNG(surface_.get(), file.string().c_str()) != 0) {
      log_.line("render: cannot write " + file.string() + ": " + IMG_GetError());
      return false;
    }
    return true;
  }

 private:
  SurfacePtr surface_;
};

// Draws into a window. When frames are kept, they are drawn into a texture
// that is then copied to the window, so the last frame can be read back at
// any time; otherwise straight into the window. Presenting the
// window (SDL_RenderPresent) is left to the caller, once per drawn frame.
class WindowRenderer final : public SdlRenderer {
 public:
  WindowRenderer(SDL_Window* window, Log& log, const WindowDrawing& how)
      : SdlRenderer(log, how.pictures), keepFrames_(how.keepFrames) {
    // Starting the renderer takes longer than anything else before the first
    // frame: its pictures are made meanwhile, at the window's size in pixels.
    if (how.first && how.pictures.threads > 0) {
      int w = 0, h = 0;
      SDL_GetWindowSizeInPixels(window, &w, &h);
      layout(w, h);
      startCache();
      planFirstFrame(*how.first);
    }
    if (software(how.driver)) {
      // The window's own framebuffer, not one SDL would make with OpenGL.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      sdl_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    } else {
      sdl_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!sdl_) {
      log_.line(std::string("render: no accelerated renderer (") + SDL_GetError() + "); drawing in software");
      sdl_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl_) {
      log_.line(std::string("render: cannot draw into the window: ") + SDL_GetError());
      return;
    }
    startCache();
    useStaticLayer(true);
    resized();
  }

  ~WindowRenderer() override {
    releaseAll();
    if (frame_) SDL_DestroyTexture(frame_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
  }

  WindowRenderer(const WindowRenderer&) = delete;
  WindowRenderer& operator=(const WindowRenderer&) = delete;

  void resized() override {
    if (!sdl_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    if ((frame_ || !keepFrames_) && w == outW_ && h == outH_) return;  // exposed, same size
    dropLayer();
    layout(w, h);
    if (!keepFrames_) return;
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
    if (!frame_) logOnce(std::string("render: frames cannot be read back: ") + SDL_GetError());
    hasFrame_ = false;
  }

  void draw(const World& world) override {
    if (!sdl_) return;
    // Without a frame texture the world is drawn straight to the window, and only reading back is
    // lost.
    if (frame_) SDL_SetRenderTarget(sdl_, frame_);
    render(world);
    if (frame_) {
      SDL_SetRenderTarget(sdl_, nullptr);
      SDL_RenderClear(sdl_);
      SDL_RenderCopy(sdl_, frame_, nullptr, nullptr);
      hasFrame_ = true;
    }
  }

  bool savePng(const std::filesystem::path& file) override {
    if (!sdl_ || !frame_ || !hasFrame_) {
      log_.line("render: no frame to write to " + file.string() +
                (keepFrames_ ? "" : " (this window does not keep its frames)"));
      return false;
    }
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!shot) {
      log_.line(std::string("render: cannot make a surface: ") + SDL_GetError());
      return false;
    }
    SDL_SetRenderTarget(sdl_, frame_);
    int rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
    SDL_SetRenderTarget(sdl_, nullptr);
    if (rc != 0) {
      log_.line(std::string("render: cannot read the frame back: ") + SDL_GetError());
      return false;
    }
    if (IMG_SavePNG(shot.get(), file.string().c_str()) != 0) {
      log_.line("render: cannot write " + file.string() + ": " + IMG_GetError());
      return false;
    }
    return true;
  }

 private:
  static bool software(WindowDrawing::Driver d) {
    if (d != WindowDrawing::Driver::Auto) return d == WindowDrawing::Driver::Software;
#if defined(__linux__)
    std::error_code ec;
    return !std::filesystem::exists("/dev/dri", ec);
#else
    return false;
#endif
  }

  const bool keepFrames_;
  SDL_Texture* frame_ = nullptr;
  bool hasFrame_ = false;
};

}  // namespace

std::unique_ptr<Renderer> makeOffscreenRenderer(int w, int h, Log& log, CacheSettings cache, bool staticLayer) {
  return std::make_unique<OffscreenRenderer>(w, h, log, cache, staticLayer);
}

WindowDrawing::Driver windowDriverNamed(const std::string& name) {
  if (name == "accelerated") return WindowDrawing::Driver::Accelerated;
  if (name == "software") return WindowDrawing::Driver::Software;
  return WindowDrawing::Driver::Auto;
}

std::unique_ptr<Renderer> makeWindowRenderer(SDL_Window* window, Log& log, const WindowDrawing& how) {
  return std::make_unique<WindowRenderer>(window, log, how);
}

}  // namespace er
