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

Shape rect(Rect box, Color fill, Color outline = {0, 0, 0, 0}, float width = 2) {
  Shape s;
  s.kind = Shape::Kind::Rect;
  s.box = box;
  s.color = fill;
  s.outline = outline;
  s.width = width;
  return s;
}
Shape ellipse(Rect box, Color fill, Color outline = {0, 0, 0, 0}, float width = 2) {
  Shape s = rect(box, fill, outline, width);
  s.kind = Shape::Kind::Ellipse;
  return s;
}
Shape text(Rect box, std::string t, float size, Color color) {
  Shape s;
  s.kind = Shape::Kind::Text;
  s.box = box;
  s.text = std::move(t);
  s.size = size;
  s.color = color;
  return s;
}

// The standard banner and the full-screen advert, in logical units.
constexpr AdSize kBannerSize = AdSize::banner();
constexpr float kFullW = 360, kFullH = 560;

Sprite bannerArt(const std::string& name, const Creative& c) {
  Sprite s;
  s.name = name;
  s.size = {kBannerSize.width, kBannerSize.height};
  // Shapes are placed around the sprite's centre with y pointing up, so half sizes serve as the
  // edges: a box runs from left and bottom to right and top.
  const float w = kBannerSize.width / 2, h = kBannerSize.height / 2;
  s.shapes = {
      rect({-w, -h, w, h}, rgb(c.back), rgb(c.accent), 2),
      rect({-w + 6, 4, -w + 34, 20}, rgb(c.accent)),
      text({-w + 6, 4, -w + 34, 20}, "Ad", 11, rgb(c.back)),
      ellipse({-w + 8, -20, -w + 32, 0}, rgb(c.accent, 0.8f)),
      text({-w + 40, 1, w - 8, h}, c.brand, 17, rgb(c.ink)),
      text({-w + 40, -h, w - 8, 1}, c.line, 11, rgb(c.ink, 0.85f)),
  };
  return s;
}

Sprite fullArt(const std::string& name, const Creative& c) {
  Sprite s;
  s.name = name;
  s.size = {kFullW, kFullH};
  // Gives edges at 180 and 280 units from the centre. The fixed numbers below, such as the
  // circle's top at 250, have to stay within them.
  const float w = kFullW / 2, h = kFullH / 2;
  s.shapes = {
      rect({-w, -h, w, h}, rgb(c.back), rgb(c.accent), 3),
      ellipse({-95, 60, 95, 250}, rgb(c.accent, 0.9f), rgb(c.ink), 3),
      ellipse({-55, 100, 55, 210}, rgb(c.back, 0.6f)),
      text({-w + 10, -10, w - 10, 50}, c.brand, 32, rgb(c.ink)),
      text({-w + 20, -110, w - 20, -20}, c.line, 19, rgb(c.ink, 0.9f)),
      rect({-110, -200, 110, -150}, rgb(c.accent), rgb(c.ink), 2),
      text({-110, -200, 110, -150}, c.action, 20, rgb(c.back)),
      text({-w + 10, -h + 8, w - 10, -h + 30}, "An advert of the local advert network", 11, rgb(c.ink, 0.6f)),
  };
  return s;
}

Sprite& spriteOnce(AssetLibrary& assets, Sprite s) {
  // addLayer() runs for each scene built, so from the second scene on the sprites are already
  // there and are reused by name. The layer keeps pointers to them, which must stay valid as long
  // as it lives.
  if (Sprite* have = assets.sprite(s.name)) return *have;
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

const ClassInfo& layerClass() {
  // Built on first use and kept until the program ends, because behaviours and tap bindings are
  // given references into it.
  static const ClassInfo info = [] {
    ClassInfo i;
    i.name = AdLayer::kClassName;
    ClassBuilder<AdLayer> b(i);
    AdLayer::bind(b);
    return i;
  }();
  return info;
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
  using namespace adlayer;
  // Checked before anything is added, so a name clash throws with the scene still free of layer
  // objects.
  for (auto& o : out.objects)
    for (const char* n : {kRoot, kBanner, kScreen, kCreative, kBadge, kCountdown, kClose})
      if (o->name() == n)
        throw std::runtime_error(std::string("object '") + n + "': the name belongs to the advert network's layer");

  AssetLibrary& assets = world.services().assets;
  // Both lists follow the order of kCreatives, so one index stands for the same maker in either
  // format.
  std::vector<Sprite*> banners, fulls;
  for (std::size_t i = 0; i < kCreatives.size(); ++i) {
    banners.push_back(&spriteOnce(assets, bannerArt("adnet_banner_" + std::to_string(i), kCreatives[i])));
    fulls.push_back(&spriteOnce(assets, fullArt("adnet_full_" + std::to_string(i), kCreatives[i])));
  }
  Sprite shade;
  shade.name = "adnet_shade";
  shade.size = {kScreenWidth, kScreenHeight};
  shade.shapes = {rect(kScreenRect, rgb(0x0b0e12, 0.94f))};
  Sprite& shadeArt = spriteOnce(assets, std::move(shade));
  Sprite cross;
  cross.name = "adnet_close";
  cross.size = {48, 48};
  cross.shapes = {ellipse({-24, -24, 24, 24}, rgb(0x000000, 0.6f), rgb(0xffffff), 2),
                  text({-24, -24, 24, 24}, "\u00d7", 32, rgb(0xffffff))};
  Sprite& crossArt = spriteOnce(assets, std::move(cross));

  // Appended last, so drawn over the whole scene and hit first.
  SceneObject& root = add(world, out, kRoot, nullptr, {0, 0}, {kScreenWidth, kScreenHeight});
  // Positions are centres, so the strip goes half its height below the screen's top edge to touch
  // it. A strip 50 high would sit 25 lower.
  SceneObject& banner = add(world, out, kBanner, &root, {0, kScreenRect.top - kBannerSize.height / 2},
                            {kBannerSize.width, kBannerSize.height});
  banner.addImage().setSprite(banners.front());
  // Starts hidden, like the full-screen part below, until sync() learns from the network what to
  // show.
  banner.setActive(false);
  // A banner lies over the top of the game without taking its taps.

  SceneObject& screen = add(world, out, kScreen, &root, {0, 0}, {kScreenWidth, kScreenHeight});
  Image& shadeImage = screen.addImage();
  shadeImage.setSprite(&shadeArt);
  shadeImage.blocksTaps = true;  // nothing reaches the game while an advert covers it
  screen.setActive(false);
  SceneObject& creative = add(world, out, kCreative, &screen, {0, 20}, {kFullW, kFullH});
  creative.addImage().setSprite(fulls.front());
  // The picture is centred at 20 and 560 high, so it spans -260 to 300. The badge and close
  // control at 365 sit above it, the countdown at -320 below.
  SceneObject& badge = add(world, out, kBadge, &screen, {-150, 365}, {80, 26});
  badge.addImage();
  badge.setLabel("Advert");
  SceneObject& countdown = add(world, out, kCountdown, &screen, {0, -320}, {260, 40});
  countdown.addImage();
  SceneObject& close = add(world, out, kClose, &screen, {165, 365}, {48, 48});
  close.addImage().setSprite(&crossArt);

  auto layer = std::make_unique<AdLayer>(*this);
  // Taken before ownership moves to the root object. The move does not change the address, so the
  // pointer stays usable for the list, the tap binding and the fields below.
  AdLayer* l = layer.get();
  detail::attachBehaviour(*layer, root, world, layerClass());
  root.addBehaviour(std::move(layer));
  out.behaviours.push_back(l);
  // Looks the handler up by name, so the text must match the one registered in AdLayer::bind().
  close.addControl().onTap.push_back(Control::Binding{l, layerClass().handler("Close")});

  // These pointers must be set before the layer starts, since start() leads to sync(), which uses
  // them without checking.
  l->banner_ = &banner;
  l->screen_ = &screen;
  l->creative_ = &creative;
  l->countdown_ = &countdown;
  l->close_ = &close;
  l->bannerArt_ = std::move(banners);
  l->fullArt_ = std::move(fulls);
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
    // Creative numbers keep rising, so the remainder wraps them round: with four pictures, number
    // 6 shows the one at index 2.
    return art.empty() ? nullptr : art[static_cast<std::size_t>(i) % art.size()];
  };
  banner_->setActive(v.bannerCreative >= 0);
  if (v.bannerCreative >= 0) banner_->image()->setSprite(pick(bannerArt_, v.bannerCreative));
  screen_->setActive(v.fullScreen);
  // The picture, countdown and close control are children of the hidden screen, so their old
  // contents can stay until the next advert.
  if (!v.fullScreen) return;
  creative_->image()->setSprite(pick(fullArt_, v.creative));
  // Stays empty for an interstitial that can be closed, and the empty text hides the countdown
  // below.
  char line[48] = "";
  if (v.showingFormat == AdFormat::Rewarded) {
    if (v.rewardEarned) std::snprintf(line, sizeof line, "Reward earned");
    else std::snprintf(line, sizeof line, "Reward in %d s", v.secondsLeft);
  } else if (!v.closeOffered) {
    std::snprintf(line, sizeof line, "Close in %d s", v.secondsLeft);
  }
  countdown_->setActive(line[0] != '\0');
  countdown_->setLabel(line);
  close_->setActive(v.closeOffered);
}

void AdLayer::bind(ClassBuilder<AdLayer>& b) {
  b.order(1000)  // after the game's own per-frame steps
      .handler("Close", &AdLayer::Close);
}

}  // namespace er
