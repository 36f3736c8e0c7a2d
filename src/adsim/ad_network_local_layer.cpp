// What the local advert network draws: its layer on top of every scene, the
// pictures of its adverts, and the scene source that adds the layer.
#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "adsim/ad_network_local.hpp"
#include "content/assets.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"

namespace er {

namespace {

// The network's own adverts, for made-up makers.
struct Creative {
  const char* brand;
  const char* line;
  const char* action;
  // Packed as 0xRRGGBB and unpacked by rgb().
  std::uint32_t back, accent, ink;
};
// The position in this table also forms the sprite names, and sync() wraps creative numbers to its
// length, so entries can be added without other changes.
constexpr std::array<Creative, 4> kCreatives{{
    {"Moss & Stone", "Hand-cut granite lanterns for quiet gardens", "Visit the yard", 0x2f4a35, 0xc9b27c, 0xf1e6c8},
    {"Kettle Hill Tea", "First-flush green tea, roasted the slow way", "Order a tin", 0x6b3e26, 0xe3a857, 0xfbeedd},
    {"Koi Pond Supply", "Filters, lilies and a little patience", "Find a shop", 0x1d4e6b, 0xf08a4b, 0xeaf4f8},
    {"Paper Crane Puzzles", "Fold it, unfold it, solve it again", "Get the set", 0x4b2d5c, 0xf2c14e, 0xf7eefb},
}};

constexpr Color rgb(std::uint32_t c, float a = 1) {
  // Each byte is scaled to 0..1. For 0x2f4a35 the bytes are 47, 74 and 53, giving about 0.18, 0.29
  // and 0.21.
  return Color{static_cast<float>((c >> 16) & 0xff) / 255.0f, static_cast<float>((c >> 8) & 0xff) / 255.0f,
               static_cast<float>(c & 0xff) / 255.0f, a};
}

Shape rect(Rect box, Color fill, Color outline = {0, 0, 0, 0}, float width = 2, float radius = 0) {
  Shape s;
  s.kind = Shape::Kind::Rect;
  s.box = box;
  s.color = fill;
  s.outline = outline;
  s.width = width;
  s.radius = radius;
  return s;
}
Shape ellipse(Rect box, Color fill, Color outline = {0, 0, 0, 0}, float width = 2) {
  Shape s = rect(box, fill, outline, width);
  s.kind = Shape::Kind::Ellipse;
  return s;
}
Shape line(Rect from, Color color, float width) {
  Shape s = rect(from, color, {0, 0, 0, 0}, width);
  s.kind = Shape::Kind::Line;
  return s;
}
Shape text(Rect box, std::string t, float size, Color color, bool bold = false) {
  Shape s;
  s.kind = Shape::Kind::Text;
  s.box = box;
  s.text = std::move(t);
  s.size = size;
  s.color = color;
  s.bold = bold;
  return s;
}

// Adverts look like adverts, not like the game: white cards, bold sans
// type, a yellow "Ad" mark, a blue call to action and a plain close button,
// whatever the maker's colours.
constexpr std::uint32_t kCard = 0xffffff, kCardEdge = 0xdadce0, kInk = 0x202124, kGreyInk = 0x5f6368,
                        kFaintInk = 0x80868b, kAction = 0x1a73e8, kAdMark = 0xfbbc04;

// The standard banner and the full-screen advert, in logical units.
constexpr AdSize kBannerSize = AdSize::banner();
constexpr float kFullW = 360, kFullH = 560;

Sprite bannerArt(const std::string& name, const Creative& c) {
  Sprite s;
  s.name = name;
  s.size = {kBannerSize.width, kBannerSize.height};
  const float w = kBannerSize.width / 2, h = kBannerSize.height / 2;
  s.shapes = {
      rect({-w, -h, w, h}, rgb(kCard), rgb(kCardEdge), 1, 3),
      rect({-w + 7, -18, -w + 43, 18}, rgb(c.back), {0, 0, 0, 0}, 2, 8),  // the maker's icon
      ellipse({-w + 15, -10, -w + 35, 10}, rgb(c.accent)),
      rect({-w + 49, 7, -w + 69, 20}, rgb(kAdMark), {0, 0, 0, 0}, 2, 2),
      text({-w + 49, 7, -w + 69, 20}, "Ad", 9, rgb(kInk), true),
      text({-w + 72, 2, w - 94, 23}, c.brand, 13, rgb(kInk), true),
      text({-w + 49, -23, w - 94, 3}, c.line, 9, rgb(kGreyInk)),
      rect({w - 88, -14, w - 10, 12}, rgb(kAction), {0, 0, 0, 0}, 2, 13),
      text({w - 88, -14, w - 10, 12}, "Open", 12, rgb(kCard), true),
      ellipse({w - 12, 14, w - 3, 23}, rgb(kCard), rgb(kAction), 1),
      text({w - 12, 14, w - 3, 23}, "i", 7, rgb(kAction), true),
  };
  return s;
}

Sprite fullArt(const std::string& name, const Creative& c) {
  Sprite s;
  s.name = name;
  s.size = {kFullW, kFullH};
  const float w = kFullW / 2, h = kFullH / 2;
  s.shapes = {
      rect({-w, -h, w, h}, rgb(kCard), {0, 0, 0, 0}, 2, 18),
      // The maker's picture: a sun over hills and a boxed product.
      rect({-w + 12, 10, w - 12, h - 12}, rgb(c.back), {0, 0, 0, 0}, 2, 12),
      ellipse({50, 175, 130, 255}, rgb(c.accent)),
      ellipse({-160, 30, 30, 130}, rgb(c.ink, 0.22f)),
      ellipse({-40, 30, 160, 110}, rgb(c.ink, 0.32f)),
      rect({-w + 12, 10, w - 12, 60}, rgb(c.back), {0, 0, 0, 0}, 2, 12),
      rect({-70, 40, 10, 160}, rgb(c.ink), rgb(c.accent), 3, 10),
      rect({-70, 90, 10, 110}, rgb(c.accent)),
      text({-w + 16, -50, w - 16, 2}, c.brand, 26, rgb(kInk), true),
      text({-w + 24, -102, w - 24, -50}, c.line, 15, rgb(kGreyInk)),
      ellipse({-62, -128, -50, -116}, rgb(kAdMark)),
      ellipse({-44, -128, -32, -116}, rgb(kAdMark)),
      ellipse({-26, -128, -14, -116}, rgb(kAdMark)),
      ellipse({-8, -128, 4, -116}, rgb(kAdMark)),
      ellipse({10, -128, 22, -116}, rgb(kAdMark, 0.45f)),
      text({26, -130, 66, -114}, "4.6", 12, rgb(kGreyInk), true),
      rect({-140, -205, 140, -153}, rgb(kAction), {0, 0, 0, 0}, 2, 26),
      text({-140, -205, 140, -153}, c.action, 19, rgb(kCard), true),
      text({-w + 10, -h + 10, w - 10, -h + 30}, "Sponsored \u00b7 local advert network", 10, rgb(kFaintInk)),
  };
  return s;
}

// The countdown over a full-screen advert: its text on a dark pill. One
// picture per text, made when first shown.
Sprite& countdownArt(AssetLibrary& assets, const std::string& line);

Sprite& spriteOnce(AssetLibrary& assets, Sprite s) {
  // addLayer() runs for each scene built, so from the second scene on the sprites are already
  // there and are reused by name. The layer keeps pointers to them, which must stay valid as long
  // as it lives.
  if (Sprite* have = assets.sprite(s.name)) return *have;
  return assets.addSprite(std::move(s));
}

constexpr Vec2 kCountdownSize{260, 40};

Sprite& countdownArt(AssetLibrary& assets, const std::string& line) {
  const std::string name = "adnet_countdown " + line;
  if (Sprite* have = assets.sprite(name)) return *have;
  Sprite s;
  s.name = name;
  s.size = kCountdownSize;
  const float w = kCountdownSize.x / 2, h = kCountdownSize.y / 2;
  s.shapes = {rect({-w, -h, w, h}, rgb(kInk, 0.88f), rgb(kCard, 0.5f), 1, h),
              text({-w, -h, w, h}, line, 16, rgb(kCard), true)};
  return assets.addSprite(std::move(s));
}

SceneObject& add(World& world, SceneBuild& out, const char* name, SceneObject* parent, Vec2 pos, Vec2 size) {
  out.objects.push_back(std::make_unique<SceneObject>(world, name));
  // The object lives on the heap, so this reference stays valid when later calls make the vector
  // grow.
  SceneObject& o = *out.objects.back();
  if (parent) o.setParent(parent);
  o.setLocalPosition(Vec3{pos.x, pos.y, 0});
  o.setSize(size);
  return o;
}

// The layer's object names are its own: a scene that uses one is refused.
void checkLayerNamesFree(const SceneBuild& out) {
  using namespace adlayer;
  for (auto& o : out.objects)
    for (const char* n : {kRoot, kBanner, kScreen, kCreative, kBadge, kCountdown, kClose})
      if (o->name() == n)
        throw std::runtime_error(std::string("object '") + n + "': the name belongs to the advert network's layer");
}

// The pictures of the layer, each made once for the whole game.
struct LayerArt {
  std::vector<Sprite*> banners, fulls;
  Sprite* shade = nullptr;
  Sprite* close = nullptr;
  Sprite* mark = nullptr;
};

LayerArt layerArt(AssetLibrary& assets) {
  LayerArt art;
  for (std::size_t i = 0; i < kCreatives.size(); ++i) {
    art.banners.push_back(&spriteOnce(assets, bannerArt("adnet_banner_" + std::to_string(i), kCreatives[i])));
    art.fulls.push_back(&spriteOnce(assets, fullArt("adnet_full_" + std::to_string(i), kCreatives[i])));
  }
  Sprite shade;
  shade.name = "adnet_shade";
  shade.size = {kScreenWidth, kScreenHeight};
  shade.shapes = {rect(kScreenRect, rgb(0x0b0e12, 0.94f))};
  art.shade = &spriteOnce(assets, std::move(shade));
  Sprite cross;
  cross.name = "adnet_close";
  cross.size = {48, 48};
  cross.shapes = {ellipse({-23, -23, 23, 23}, rgb(kCard), rgb(kInk, 0.35f), 2), line({-8, -8, 8, 8}, rgb(kInk), 4),
                  line({-8, 8, 8, -8}, rgb(kInk), 4)};
  art.close = &spriteOnce(assets, std::move(cross));
  Sprite mark;
  mark.name = "adnet_mark";
  mark.size = {44, 26};
  mark.shapes = {rect({-22, -13, 22, 13}, rgb(kAdMark), {0, 0, 0, 0}, 2, 4),
                 text({-22, -13, 22, 13}, "Ad", 16, rgb(kInk), true)};
  art.mark = &spriteOnce(assets, std::move(mark));
  return art;
}

// The layer's objects, appended last to the scene so that they are drawn over
// the whole scene and hit first; the banner and the full-screen advert start
// hidden.
struct LayerObjects {
  SceneObject* root = nullptr;
  SceneObject* banner = nullptr;
  SceneObject* screen = nullptr;
  SceneObject* creative = nullptr;
  SceneObject* countdown = nullptr;
  SceneObject* close = nullptr;
};

LayerObjects addLayerObjects(World& world, SceneBuild& out, const LayerArt& art) {
  using namespace adlayer;
  SceneObject& root = add(world, out, kRoot, nullptr, {0, 0}, {kScreenWidth, kScreenHeight});
  SceneObject& banner = add(world, out, kBanner, &root, {0, kScreenRect.top - kBannerSize.height / 2},
                            {kBannerSize.width, kBannerSize.height});
  banner.addImage().setSprite(art.banners.front());
  banner.setActive(false);
  // A banner lies over the top of the game without taking its taps.

  SceneObject& screen = add(world, out, kScreen, &root, {0, 0}, {kScreenWidth, kScreenHeight});
  Image& shadeImage = screen.addImage();
  shadeImage.setSprite(art.shade);
  shadeImage.blocksTaps = true;  // nothing reaches the game while an advert covers it
  screen.setActive(false);
  SceneObject& creative = add(world, out, kCreative, &screen, {0, 20}, {kFullW, kFullH});
  creative.addImage().setSprite(art.fulls.front());
  SceneObject& badge = add(world, out, kBadge, &screen, {-156, 365}, {44, 26});
  badge.addImage().setSprite(art.mark);
  SceneObject& countdown = add(world, out, kCountdown, &screen, {0, -320}, kCountdownSize);
  countdown.addImage();
  SceneObject& close = add(world, out, kClose, &screen, {165, 365}, {48, 48});
  close.addImage().setSprite(art.close);
  return {&root, &banner, &screen, &creative, &countdown, &close};
}

// The game's scenes with the network's layer added on top of each.
class LayeredScenes final : public SceneSource {
 public:
  LayeredScenes(LocalAdNetwork& net, SceneSource& inner) : net_(net), inner_(inner) {}
  void build(World& world, std::string_view sceneName, SceneBuild& out) override {
    // The inner scene has to come first: addLayer() checks its object names and places the layer
    // after its objects.
    inner_.build(world, sceneName, out);
    net_.addLayer(world, out);
  }

 private:
  LocalAdNetwork& net_;
  SceneSource& inner_;
};

}  // namespace

SceneSource& LocalAdNetwork::scenes(SceneSource& inner) {
  // A further call replaces the wrapper, so the reference returned earlier is no longer valid.
  // `inner` is only referenced and must outlive the wrapper.
  scenes_ = std::make_unique<LayeredScenes>(*this, inner);
  return *scenes_;
}

void LocalAdNetwork::addLayer(World& world, SceneBuild& out) {
  checkLayerNamesFree(out);
  LayerArt art = layerArt(world.services().assets);
  LayerObjects objects = addLayerObjects(world, out, art);

  // The layer's behaviour sits on the root and closes the advert on a tap of
  // the close button.
  auto layer = std::make_unique<AdLayer>(*this);
  AdLayer* l = layer.get();
  detail::attachBehaviour(*layer, *objects.root, world, builtInClass<AdLayer>());
  objects.root->addBehaviour(std::move(layer));
  out.behaviours.push_back(l);
  objects.close->addControl().onTap.push_back(Control::Binding{l, builtInClass<AdLayer>().handler("Close")});

  l->banner_ = objects.banner;
  l->screen_ = objects.screen;
  l->creative_ = objects.creative;
  l->countdown_ = objects.countdown;
  l->close_ = objects.close;
  l->bannerArt_ = std::move(art.banners);
  l->fullArt_ = std::move(art.fulls);
}

void LocalAdNetwork::layerStarted(AdLayer& layer) {
  layer_ = &layer;
  // Brings the new scene up to date at once, so a banner or full-screen advert already on screen
  // carries over a scene change.
  syncLayer();
}

void LocalAdNetwork::layerGone(AdLayer& layer) {
  // A new scene's layer may start before the old one is deleted. The comparison keeps the old
  // layer from clearing the pointer to its successor.
  if (layer_ == &layer) layer_ = nullptr;
}

void LocalAdNetwork::syncLayer() {
  // Without a layer nothing is drawn and the change is not lost: the next layer reads the whole
  // view when it starts.
  if (layer_) layer_->sync(view());
}

// ---- AdLayer ------------------------------------------------------------------

AdLayer::~AdLayer() { net_.layerGone(*this); }

void AdLayer::start() { net_.layerStarted(*this); }

// This is what moves the network forward each frame: the reward countdown and load answers that
// wait for game time depend on it.
void AdLayer::update() { net_.frame(); }

void AdLayer::Close() {
  // Checked again here because closeShowing() itself closes at any moment, as the console command
  // needs.
  if (net_.closeOffered()) net_.closeShowing();
}

void AdLayer::sync(const LocalAdNetwork::View& v) {
  auto pick = [](const std::vector<Sprite*>& art, int i) {
    return art.empty() ? nullptr : art[static_cast<std::size_t>(i) % art.size()];
  };
  banner_->setActive(v.bannerCreative >= 0);
  if (v.bannerCreative >= 0) banner_->image()->setSprite(pick(bannerArt_, v.bannerCreative));
  screen_->setActive(v.fullScreen);
  if (!v.fullScreen) return;
  creative_->image()->setSprite(pick(fullArt_, v.creative));
  char line[48] = "";
  if (v.showingFormat == AdFormat::Rewarded) {
    if (v.rewardEarned)
      std::snprintf(line, sizeof line, "Reward earned");
    else
      std::snprintf(line, sizeof line, "Reward in %d s", v.secondsLeft);
  } else if (!v.closeOffered) {
    std::snprintf(line, sizeof line, "Close in %d s", v.secondsLeft);
  }
  countdown_->setActive(line[0] != '\0');
  if (countdown_->label() != line) {
    countdown_->setLabel(line);  // what it says, for the console and tests
    if (line[0] != '\0') countdown_->image()->setSprite(&countdownArt(world().services().assets, line));
  }
  close_->setActive(v.closeOffered);
}

void AdLayer::bind(ClassBuilder<AdLayer>& b) {
  b.order(1000)  // after the game's own per-frame steps
      .handler("Close", &AdLayer::Close);
}

}  // namespace er
