/*
 * Draws a world of scene objects as a letterboxed 2D picture, into memory or into a window. A
 * frame enters through draw(), and render() walks the object tree depth first, turning each
 * visible image into a texture and copying it to its pixel rectangle. Shapes and labelled panels
 * are rasterised on the CPU in a Canvas and cached per pixel size, while PNG sprites keep their
 * own size and are stretched. layout() sets the scale that drawing, texture sizes and toLogical()
 * share. Textures belong to the SDL renderer, so releaseAll() has to run before that is destroyed.
 */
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
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/assets.hpp"
#include "base/log.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"

namespace er {

namespace {

// DejaVu Sans, where Debian's fonts-dejavu-core puts it (and where other
// systems commonly do). No fontconfig: the first file that exists is used.
constexpr std::array<const char*, 4> kFontFiles = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/DejaVuSans.ttf",
};

// Textures kept for pictures not drawn lately are dropped past this size.
constexpr std::size_t kCacheBudgetBytes = 64u << 20;
// Pictures are rasterised at most this many pixels on a side (larger ones are
// stretched when drawn).
constexpr int kMaxTextureSide = 4096;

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

// Lets unique_ptr own surfaces, so the early returns below free them without further code.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// What a cached texture was made from.
struct PictureKey {
  const Sprite* sprite = nullptr;  // null: a greybox panel
  std::string label;               // panels only
  int w = 0, h = 0;                // pixel size (0 x 0 for PNG pictures: their own size)
  // Colour is not part of the key, because drawImage() tints the texture when it is copied; one
  // picture serves objects of different colours.
  friend bool operator==(const PictureKey&, const PictureKey&) = default;
};

// Combines the same four fields that equality compares. Multiplying between them makes order
// count, so 10 x 20 and 20 x 10 hash differently.
struct PictureKeyHash {
  std::size_t operator()(const PictureKey& k) const {
    std::size_t h = std::hash<const void*>()(k.sprite);
    h = h * 31 + std::hash<std::string>()(k.label);
    h = h * 31 + static_cast<std::size_t>(k.w);
    return h * 31 + static_cast<std::size_t>(k.h);
  }
};

// A cache entry that owns its texture without a destructor: whoever erases one must first destroy
// the texture and, if the cache lives on, take `bytes` off cacheBytes_.
struct Picture {
  SDL_Texture* texture = nullptr;  // null: nothing to draw (failed, or empty)
  bool opaque = false;             // every pixel opaque: drawn without blending when untinted in alpha
  std::size_t bytes = 0;
  // The value of drawCount_ when the picture was last looked up or stored; trimCache() orders by
  // it.
  std::uint64_t lastUse = 0;
  // Guards against a new sprite at a freed sprite's address.
  std::string spriteName;
  std::size_t shapeCount = 0;
};

// The drawing shared by both targets. A derived class creates sdl_, calls layout() with the output
// size before drawing, and calls releaseAll() in its destructor before destroying sdl_.
class SdlRenderer : public Renderer {
 public:
  explicit SdlRenderer(Log& log) : log_(log) {
    // Failure here is not fatal: font() then hands out null and text is skipped, while other
    // shapes are still drawn.
    if (TTF_Init() != 0) logOnce(std::string("render: text unavailable: ") + TTF_GetError());
    else ttfInit_ = true;
    IMG_Init(IMG_INIT_PNG);
  }

  // The derived destructors have already released everything by now, so this call finds empty maps
  // and does nothing.
  ~SdlRenderer() override { releaseAll(); }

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

  // Frees every texture and font; called before the SDL renderer goes.
  void releaseAll() {
    for (auto& [key, pic] : pictures_)
      if (pic.texture) SDL_DestroyTexture(pic.texture);
    pictures_.clear();
    cacheBytes_ = 0;
    for (auto& [size, font] : fonts_)
      if (font) TTF_CloseFont(font);
    fonts_.clear();
    // Fonts have to be closed before the library shuts down. Clearing the flag keeps a second call
    // from quitting it twice.
    if (ttfInit_) TTF_Quit();
    ttfInit_ = false;
  }

  // The letterbox of the logical screen in an output of w x h pixels.
  void layout(int w, int h) {
    // A minimised window may report zero; one pixel keeps scale_ above zero, and toLogical()
    // divides by it.
    outW_ = std::max(1, w);
    outH_ = std::max(1, h);
    // The smaller ratio makes the whole logical screen fit; the other axis has space to spare,
    // which becomes the bars.
    scale_ = std::min(static_cast<float>(outW_) / kScreenWidth, static_cast<float>(outH_) / kScreenHeight);
    // Half of the spare space goes on each side: a picture 800 pixels wide in an output of 1000
    // starts at 100.
    originX_ = (static_cast<float>(outW_) - kScreenWidth * scale_) / 2;
    originY_ = (static_cast<float>(outH_) - kScreenHeight * scale_) / 2;
  }

  // Draws the world onto the current render target (bars black).
  void render(const World& world) {
    // Counted up before drawing, so pictures used in this frame carry the newest number and
    // trimCache() spares them.
    ++drawCount_;
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    SDL_Rect screen = toPixels(kScreenRect);
    // No real clip has a negative size, so the first picture of the frame is sure to set its clip
    // in SDL.
    currentClip_ = SDL_Rect{-1, -1, -1, -1};
    for (SceneObject* root : world.roots()) drawObject(*root, screen);
    SDL_RenderSetClipRect(sdl_, nullptr);
    trimCache();
  }

  // Keeps a failure that recurs in every frame from filling the log. Texts are remembered for the
  // renderer's lifetime, so one that differs in any detail gets its own line.
  void logOnce(const std::string& text) {
    if (logged_.insert(text).second) log_.line(text);
  }

 private:
  float scale_ = 1, originX_ = 0, originY_ = 0;
  bool ttfInit_ = false;
  std::string fontFile_;
  // Set on the first search even when no file is found, so the disk is not searched again.
  bool fontSearched_ = false;
  // Open fonts by pixel size; a null entry records a size that could not be opened.
  std::map<int, TTF_Font*> fonts_;
  std::unordered_map<PictureKey, Picture, PictureKeyHash> pictures_;
  std::size_t cacheBytes_ = 0;
  std::uint64_t drawCount_ = 0;
  // The clip last given to SDL in this frame, kept to avoid setting the same one again.
  SDL_Rect currentClip_{};
  std::set<std::string> logged_;

  // Logical rectangle to output pixels. Edges are rounded one by one, so
  // rectangles that touch in logical units touch on screen.
  SDL_Rect toPixels(const Rect& r) const {
    // At scale 1.5 from origin 0, units 0..1 become pixels 0..2 and units 1..2 become 2..3: the
    // widths differ, but no gap opens. Rounding position and width separately could leave one.
    auto px = [&](float x) { return static_cast<int>(std::lround(originX_ + (x - kScreenRect.left) * scale_)); };
    auto py = [&](float y) { return static_cast<int>(std::lround(originY_ + (kScreenRect.top - y) * scale_)); };
    int x0 = px(r.left), x1 = px(r.right), y0 = py(r.top), y1 = py(r.bottom);
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  }

  // Draws an object before its children, so children and later siblings land on top. `clip` is in
  // output pixels and is narrowed on the way down.
  void drawObject(const SceneObject& o, const SDL_Rect& clip) {
    if (!o.activeSelf()) return;  // a hidden object hides everything under it
    SDL_Rect rect = toPixels(o.worldRect());
    // Only the object's own picture is skipped when out of sight; its children are still visited,
    // since they may lie outside its rectangle.
    if (const Image* img = o.image(); img && SDL_HasIntersection(&rect, &clip)) drawImage(o, *img, rect, clip);
    const auto& children = o.children();
    if (children.empty()) return;
    SDL_Rect inner = clip;
    // An empty intersection ends the branch, as nothing below could show.
    if (o.clipsChildren() && !SDL_IntersectRect(&clip, &rect, &inner)) return;
    for (const SceneObject* child : children) drawObject(*child, inner);
  }

  void drawImage(const SceneObject& o, const Image& img, const SDL_Rect& rect, const SDL_Rect& clip) {
    Color c = img.color();
    // Leaving here also avoids rasterising a picture that would be invisible.
    if (c.a <= 0) return;
    const Picture* pic = nullptr;
    // A sprite takes precedence over the label; an image with neither draws nothing.
    if (const Sprite* s = img.sprite()) {
      pic = spriteTexture(*s, o.size());
    } else if (!o.label().empty()) {
      pic = panelTexture(o.label(), o.size());
    }
    if (!pic || !pic->texture) return;
    SDL_Texture* tex = pic->texture;
    if (clip.x != currentClip_.x || clip.y != currentClip_.y || clip.w != currentClip_.w || clip.h != currentClip_.h) {
      SDL_RenderSetClipRect(sdl_, &clip);
      currentClip_ = clip;
    }
    // Tint, alpha and blend mode are stored on the texture, which several objects may share, so
    // they are set before every copy.
    SDL_SetTextureColorMod(tex, toByte(c.r), toByte(c.g), toByte(c.b));
    const std::uint8_t alpha = toByte(c.a);
    SDL_SetTextureAlphaMod(tex, alpha);
    // Opaque pictures drawn fully opaque need no blending (much cheaper in software).
    SDL_SetTextureBlendMode(tex, pic->opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // The copy stretches the texture to `rect`. That absorbs the pixel by which the two may
    // differ, as pixelSize() rounds a length and toPixels() rounds edges.
    SDL_RenderCopy(sdl_, tex, nullptr, &rect);
  }

  // Pixel size at which a picture of `size` logical units is rasterised.
  std::pair<int, int> pixelSize(Vec2 size) const {
    int w = static_cast<int>(std::lround(size.x * scale_));
    int h = static_cast<int>(std::lround(size.y * scale_));
    if (w > kMaxTextureSide || h > kMaxTextureSide) {
      // Both sides shrink by the same factor to keep the proportions: 8192 x 2048 becomes 4096 x
      // 1024. The floor of 1 keeps a very thin picture from vanishing.
      float shrink = static_cast<float>(kMaxTextureSide) / static_cast<float>(std::max(w, h));
      w = std::max(1, static_cast<int>(static_cast<float>(w) * shrink));
      h = std::max(1, static_cast<int>(static_cast<float>(h) * shrink));
    }
    return {w, h};
  }

  // Finds a picture and marks it as used in this frame. A stale entry is destroyed and reported as
  // missing, so the caller builds it anew. Panels pass a null sprite, since their label is already
  // in the key.
  Picture* lookup(const PictureKey& key, const Sprite* sprite) {
    auto it = pictures_.find(key);
    if (it == pictures_.end()) return nullptr;
    Picture& p = it->second;
    if (sprite && (p.spriteName != sprite->name || p.shapeCount != sprite->shapes.size())) {
      if (p.texture) SDL_DestroyTexture(p.texture);
      cacheBytes_ -= p.bytes;
      pictures_.erase(it);
      return nullptr;
    }
    p.lastUse = drawCount_;
    return &p;
  }

  // Takes over `tex`. A null texture is stored as well, so a picture that failed is not tried
  // again in each frame. The returned pointer survives later insertions, because unordered_map
  // does not move its elements.
  const Picture* store(PictureKey key, const Sprite* sprite, SDL_Texture* tex, std::size_t bytes, bool opaque) {
    Picture p;
    p.texture = tex;
    p.opaque = opaque;
    p.bytes = bytes;
    p.lastUse = drawCount_;
    if (sprite) {
      p.spriteName = sprite->name;
      p.shapeCount = sprite->shapes.size();
    }
    cacheBytes_ += bytes;
    // Callers come here only after lookup() found nothing, so no earlier texture is overwritten.
    Picture& stored = pictures_[std::move(key)];
    stored = std::move(p);
    return &stored;
  }

  const Picture* spriteTexture(const Sprite& s, Vec2 size) {
    // The 0 x 0 key gives a PNG one texture for all sizes at which it is drawn. It counts as 0
    // bytes towards the budget and as not opaque, so it is blended.
    if (!s.png.empty()) {
      PictureKey key{&s, {}, 0, 0};
      if (Picture* p = lookup(key, &s)) return p;
      return store(key, &s, loadPng(s), 0, false);
    }
    auto [w, h] = pixelSize(size);
    if (w <= 0 || h <= 0) return nullptr;
    PictureKey key{&s, {}, w, h};
    if (Picture* p = lookup(key, &s)) return p;
    Canvas canvas(w, h);
    drawShapes(canvas, s);
    // Four bytes a pixel: a 1024 x 1024 picture counts as 4 MiB, so sixteen of them just fill the
    // budget.
    return store(key, &s, upload(canvas), static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4,
                 canvas.opaque());
  }

  const Picture* panelTexture(const std::string& label, Vec2 size) {
    auto [w, h] = pixelSize(size);
    if (w <= 0 || h <= 0) return nullptr;
    PictureKey key{nullptr, label, w, h};
    if (Picture* p = lookup(key, nullptr)) return p;
    Canvas canvas(w, h);
    // The panel as a sprite of its own size: fill, a one-unit border, the
    // label centred and wrapped inside the padding.
    Sprite panel;
    panel.size = size;
    Shape back;
    back.kind = Shape::Kind::Rect;
    // drawShapes() expects the origin in the centre, hence the half sizes on both sides.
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
    return store(key, nullptr, upload(canvas), static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4,
                 canvas.opaque());
  }

  SDL_Texture* upload(const Canvas& canvas) {
    SDL_Texture* tex =
        SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, canvas.width(), canvas.height());
    if (!tex) {
      logOnce(std::string("render: cannot make a texture: ") + SDL_GetError());
      return nullptr;
    }
    // Canvas rows follow each other without gaps, so the pitch is exactly four bytes times the
    // width.
    SDL_UpdateTexture(tex, nullptr, canvas.data(), canvas.width() * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
  }

  SDL_Texture* loadPng(const Sprite& s) {
    SurfacePtr surface(IMG_Load(s.png.string().c_str()));
    if (!surface) {
      logOnce("render: cannot read " + s.png.string() + " for sprite " + s.name + ": " + IMG_GetError());
      return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl_, surface.get());
    if (!tex) {
      logOnce("render: cannot make a texture of " + s.png.string() + ": " + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // PNG textures are stretched to the object's size rather than made for it, so they are
    // filtered.
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return tex;
  }

  // Rasterises a sprite's shapes onto a canvas covering its whole box.
  void drawShapes(Canvas& canvas, const Sprite& s) {
    // Guards the two divisions below.
    if (s.size.x <= 0 || s.size.y <= 0) return;
    // Each axis has its own scale, since rounding to whole pixels can change the proportions
    // slightly.
    const float sx = static_cast<float>(canvas.width()) / s.size.x;
    const float sy = static_cast<float>(canvas.height()) / s.size.y;
    // Sprite units (centre origin, y up) to canvas pixels (top-left origin, y down).
    auto toX = [&](float x) { return (x + s.size.x / 2) * sx; };
    auto toY = [&](float y) { return (s.size.y / 2 - y) * sy; };
    for (const Shape& sh : s.shapes) {
      // Sorting the edges accepts a box with its corners given in either order. Lines use the raw
      // corners instead, as their direction matters.
      const float x0 = toX(std::min(sh.box.left, sh.box.right)), x1 = toX(std::max(sh.box.left, sh.box.right));
      const float y0 = toY(std::max(sh.box.top, sh.box.bottom)), y1 = toY(std::min(sh.box.top, sh.box.bottom));
      // Strokes stay at least one pixel wide at any scale.
      const float wx = std::max(sh.width * sx, 1.0f), wy = std::max(sh.width * sy, 1.0f);
      // The width is tested before the one-pixel minimum applies; otherwise a shape of width 0
      // would gain an outline.
      const bool outlined = sh.outline.a > 0 && sh.width > 0;
      switch (sh.kind) {
        case Shape::Kind::Rect:
          canvas.rect(x0, y0, x1, y1, sh.color, sh.outline, outlined, wx, wy);
          break;
        case Shape::Kind::Ellipse: {
          const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
          const float rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
          if (rx <= 0 || ry <= 0) break;
          const float irx = rx - wx, iry = ry - wy;
          canvas.paint(x0, y0, x1, y1, sh.color, sh.outline, [&](float x, float y) {
            // Distances are divided by the radii, so the edge lies at 1. With rx 10 and wx 2, a
            // point 9 to the right of the centre gives 0.81 here but (9/8)², about 1.27, against
            // the inner ellipse: it is outline.
            float u = (x - cx) / rx, v = (y - cy) / ry;
            if (u * u + v * v > 1) return 0;
            if (!outlined) return 1;
            // The stroke is as thick as the ellipse, so no fill remains.
            if (irx <= 0 || iry <= 0) return 2;
            float iu = (x - cx) / irx, iv = (y - cy) / iry;
            return iu * iu + iv * iv > 1 ? 2 : 1;
          });
          break;
        }
        case Shape::Kind::Line: {
          const float ax = toX(sh.box.left), ay = toY(sh.box.bottom);
          const float bx = toX(sh.box.right), by = toY(sh.box.top);
          // The geometric mean gives one thickness when the axes scale differently: width 3 at
          // scales 4 and 1 becomes 3 * 2 = 6 pixels, 3 on either side.
          const float half = std::max(sh.width * std::sqrt(sx * sy), 1.0f) / 2;
          const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
          canvas.paint(std::min(ax, bx) - half, std::min(ay, by) - half, std::max(ax, bx) + half,
                       std::max(ay, by) + half, sh.color, sh.color, [&](float x, float y) {
                         // t is the nearest point along the segment, 0 at one end and 1 at the
                         // other. Clamping it rounds the ends, and a segment of no length becomes
                         // a dot.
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

  // Returns the font for a size, opened on first use and then kept, or null when text cannot be
  // drawn.
  TTF_Font* font(int pixels) {
    pixels = std::clamp(pixels, 4, 512);
    auto it = fonts_.find(pixels);
    if (it != fonts_.end()) return it->second;
    if (!fontSearched_) {
      fontSearched_ = true;
      for (const char* f : kFontFiles)
        if (std::filesystem::exists(f)) {
          fontFile_ = f;
          break;
        }
      if (fontFile_.empty()) logOnce("render: DejaVuSans.ttf not found (install fonts-dejavu-core); text is not drawn");
    }
    TTF_Font* f = nullptr;
    if (ttfInit_ && !fontFile_.empty()) {
      f = TTF_OpenFont(fontFile_.c_str(), pixels);
      if (!f) logOnce("render: cannot open " + fontFile_ + ": " + TTF_GetError());
      else TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    }
    // Null is kept too, so a font that fails to open is not opened again for each text.
    fonts_[pixels] = f;
    return f;
  }

  // Text centred in its box, wrapped to the box width.
  void drawText(Canvas& canvas, const Shape& sh, float x0, float y0, float x1, float y1, float sy) {
    if (sh.text.empty()) return;
    // Size follows the vertical scale: 16 units at 1.5 pixels a unit ask for a 24-pixel font.
    TTF_Font* f = font(static_cast<int>(std::lround(sh.size * sy)));
    if (!f) return;
    // SDL_ttf takes a wrap width of 0 to mean breaking at newlines only, so narrow boxes use at
    // least 1.
    const int wrap = std::max(1, static_cast<int>(x1 - x0));
    // The glyphs are rendered white because only their alpha is used; blend() supplies the shape's
    // colour.
    SurfacePtr raw(TTF_RenderUTF8_Blended_Wrapped(f, sh.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(wrap)));
    if (!raw) {
      logOnce(std::string("render: cannot draw text: ") + TTF_GetError());
      return;
    }
    // Conversion puts alpha in the top byte, where the loop below reads it.
    SurfacePtr glyphs(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!glyphs) return;
    // Text larger than its box hangs over equally on both sides; blend() drops what falls off the
    // canvas.
    const int left = static_cast<int>(std::lround((x0 + x1) / 2 - static_cast<float>(glyphs->w) / 2));
    const int top = static_cast<int>(std::lround((y0 + y1) / 2 - static_cast<float>(glyphs->h) / 2));
    SDL_LockSurface(glyphs.get());
    const auto* bytes = static_cast<const std::uint8_t*>(glyphs->pixels);
    for (int y = 0; y < glyphs->h; ++y) {
      // Rows are stepped by pitch, since SDL may pad them beyond four bytes a pixel.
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

  // Drops the textures used longest ago once the cache outgrows its budget;
  // never one drawn in this frame.
  void trimCache() {
    if (cacheBytes_ <= kCacheBudgetBytes) return;
    // Keys are copied because the map cannot be erased from while it is being walked by the loop
    // below.
    std::vector<std::pair<std::uint64_t, PictureKey>> old;
    for (auto& [key, pic] : pictures_)
      if (pic.lastUse < drawCount_) old.emplace_back(pic.lastUse, key);
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [use, key] : old) {
      // Trimming stops at three quarters, 48 MiB, so that the next few new pictures do not trigger
      // it again at once.
      if (cacheBytes_ <= kCacheBudgetBytes * 3 / 4) break;
      auto it = pictures_.find(key);
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      cacheBytes_ -= it->second.bytes;
      pictures_.erase(it);
    }
  }
};

// Draws onto a surface in memory with SDL's software renderer.
class OffscreenRenderer final : public SdlRenderer {
 public:
  // On failure sdl_ stays null and draw() does nothing; the constructor logs the reason and does
  // not throw.
  OffscreenRenderer(int w, int h, Log& log) : SdlRenderer(log) {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface_) {
      log_.line(std::string("render: cannot make a surface: ") + SDL_GetError());
      return;
    }
    // The software renderer draws straight into surface_, which must outlive it. It does, as
    // members are destroyed after the destructor's body has run.
    sdl_ = SDL_CreateSoftwareRenderer(surface_.get());
    if (!sdl_) log_.line(std::string("render: cannot make a software renderer: ") + SDL_GetError());
    layout(surface_->w, surface_->h);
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

// Draws into a window. Frames are drawn into a texture that is then copied to
// the window, so the last frame can be read back at any time. Presenting the
// window (SDL_RenderPresent) is left to the caller, once per drawn frame.
class WindowRenderer final : public SdlRenderer {
 public:
  WindowRenderer(SDL_Window* window, Log& log) : SdlRenderer(log) {
    sdl_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_) {
      log_.line(std::string("render: no accelerated renderer (") + SDL_GetError() + "); drawing in software");
      sdl_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl_) {
      log_.line(std::string("render: cannot draw into the window: ") + SDL_GetError());
      return;
    }
    // Sets up the first layout and the frame texture, as no size is known until then.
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
    if (frame_ && w == outW_ && h == outH_) return;  // exposed, same size
    // Cached pictures are not dropped here: sizes are part of their keys, so the old ones simply
    // go unused until trimCache() needs the room.
    layout(w, h);
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
    if (!frame_) logOnce(std::string("render: frames cannot be read back: ") + SDL_GetError());
    // A new frame texture holds no picture yet, so savePng() has to wait for the next draw().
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
      log_.line("render: no frame to write to " + file.string());
      return false;
    }
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!shot) {
      log_.line(std::string("render: cannot make a surface: ") + SDL_GetError());
      return false;
    }
    // The frame texture is read instead of the window, whose contents are undefined after
    // presenting.
    SDL_SetRenderTarget(sdl_, frame_);
    int rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
    // The target is restored before the result is checked, so a failed read does not send later
    // drawing into the texture.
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
  SDL_Texture* frame_ = nullptr;
  bool hasFrame_ = false;
};

}  // namespace

// The result is not null even when SDL fails; such a renderer logs the reason and draws nothing.
// It refers to `log`, which must outlive it.
std::unique_ptr<Renderer> makeOffscreenRenderer(int w, int h, Log& log) {
  return std::make_unique<OffscreenRenderer>(w, h, log);
}

std::unique_ptr<Renderer> makeWindowRenderer(SDL_Window* window, Log& log) {
  return std::make_unique<WindowRenderer>(window, log);
}

}  // namespace er
