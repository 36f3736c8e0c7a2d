#include "shell/save_notice.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/assets.hpp"
#include "core/behaviour.hpp"
#include "core/scene_object.hpp"

namespace er {

namespace {

struct NoticeStyle {
  SaveNotice notice;  // (the last row is no store's notice: a scene that cannot be loaded)
  const char* sprite;
  const char* text;
  bool trouble;  // saving stopped: a warm edge; otherwise a calm one
};

constexpr std::array<NoticeStyle, 8> kNotices{{
    {SaveNotice::StoppedDiskFull, "save_notice_disk_full", "Progress can't be saved: the disk is full", true},
    {SaveNotice::StoppedReadOnly, "save_notice_read_only", "Progress can't be saved: the save is read-only", true},
    {SaveNotice::StoppedInUse, "save_notice_in_use", "Progress can't be saved: the save is in use", true},
    {SaveNotice::StoppedUnavailable, "save_notice_unavailable", "Progress can't be saved: the save can't be opened",
     true},
    {SaveNotice::Resumed, "save_notice_resumed", "Progress is being saved again", false},
    {SaveNotice::MovedAside, "save_notice_moved_aside", "The saved game was damaged and set aside", true},
    {SaveNotice::NoFolder, "save_notice_no_folder", "Progress can't be saved: there is no folder for it", true},
    {SaveNotice::MovedAside, "scene_error", "Sorry, this part of the game can't be loaded", true},
}};
constexpr std::size_t kSceneError = kNotices.size() - 1;

std::size_t styleOf(SaveNotice n) {
  for (std::size_t i = 0; i < kSceneError; ++i)
    if (kNotices[i].notice == n) return i;
  return kSceneError;
}

constexpr Vec2 kToastSize{380, 48};
constexpr float kToastY = kScreenRect.top - 96;  // below the banner, above the view

Sprite toastArt(const NoticeStyle& s) {
  Sprite art;
  art.name = s.sprite;
  art.size = kToastSize;
  const float w = kToastSize.x / 2, h = kToastSize.y / 2;
  Shape back;
  back.kind = Shape::Kind::Rect;
  back.box = {-w, -h, w, h};
  back.color = Color{0.08f, 0.09f, 0.11f, 0.92f};
  back.outline = s.trouble ? Color{0.93f, 0.62f, 0.29f, 1} : Color{0.56f, 0.80f, 0.58f, 1};
  back.width = 2;
  // An icon drawn without text, so that a notice still says something where
  // no font can be had (the renderer logs why its text is missing): a warm
  // disc with an exclamation mark when saving stopped, a calm one with a tick
  // otherwise.
  const Color mark = back.outline;
  const float cx = -w + 24, r = 14;
  Shape disc;
  disc.kind = Shape::Kind::Ellipse;
  disc.box = {cx - r, -r, cx + r, r};
  disc.color = mark;
  std::vector<Shape> icon = {disc};
  auto stroke = [&](float x0, float y0, float x1, float y1) {
    Shape l;
    l.kind = Shape::Kind::Line;
    l.box = {cx + x0, y0, cx + x1, y1};
    l.color = back.color;
    l.width = 3;
    icon.push_back(l);
  };
  if (s.trouble) {
    stroke(0, 0, 0, 9);
    stroke(0, -9, 0, -6);
  } else {
    stroke(-6, 0, -2, -5);
    stroke(-2, -5, 6, 6);
  }
  Shape text;
  text.kind = Shape::Kind::Text;
  text.box = {cx + r + 8, -h, w - 10, h};
  text.text = s.text;
  text.size = 15;
  text.color = Color{0.97f, 0.96f, 0.92f, 1};
  art.shapes = {back};
  art.shapes.insert(art.shapes.end(), icon.begin(), icon.end());
  art.shapes.push_back(text);
  return art;
}

// Runs the layer's step once a frame, after the game's own steps.
class SaveNoticeView final : public Behaviour {
 public:
  static constexpr const char* kClassName = "SaveNoticeView";
  SaveNoticeLayer* layer = nullptr;
  SceneObject* toast = nullptr;
  void update() override { layer->frame(world(), *toast); }
  static void bind(ClassBuilder<SaveNoticeView>& b) { b.order(1001); }
};

}  // namespace

std::string_view saveNoticeText(SaveNotice notice) { return kNotices[styleOf(notice)].text; }

void SaveNoticeLayer::build(World& world, std::string_view sceneName, SceneBuild& out) {
  inner_.build(world, sceneName, out);
  AssetLibrary& assets = world.services().assets;
  for (const auto& s : kNotices)
    if (!assets.sprite(s.sprite)) assets.addSprite(toastArt(s));

  // Appended last: drawn over everything. With no control and no tap
  // blocking, a tap on the toast reaches what lies under it.
  out.objects.push_back(std::make_unique<SceneObject>(world, "SaveNoticeLayer"));
  SceneObject& root = *out.objects.back();
  out.objects.push_back(std::make_unique<SceneObject>(world, kToast));
  SceneObject& toast = *out.objects.back();
  toast.setParent(&root);
  toast.setLocalPosition(Vec3{0, kToastY, 0});
  toast.setSize(kToastSize);
  toast.addImage();
  toast.setActive(showing_);
  if (showing_) toast.image()->setSprite(assets.sprite(kNotices[current_].sprite));

  auto view = std::make_unique<SaveNoticeView>();
  view->layer = this;
  view->toast = &toast;
  SaveNoticeView* v = view.get();
  detail::attachBehaviour(*view, root, world, builtInClass<SaveNoticeView>());
  root.addBehaviour(std::move(view));
  out.behaviours.push_back(v);
}

void SaveNoticeLayer::frame(World& world, SceneObject& toast) {
  PrefStore& prefs = world.services().prefs;
  if (prefs.hasNotices())
    for (SaveNotice n : prefs.takeNotices()) waiting_.push_back(styleOf(n));
  for (; loadErrorsSeen_ < world.loadErrors(); ++loadErrorsSeen_) waiting_.push_back(kSceneError);
  if (showing_ && world.now() < until_) return;
  if (waiting_.empty()) {
    if (showing_) {
      showing_ = false;
      toast.setActive(false);
    }
    return;
  }
  current_ = waiting_.front();
  waiting_.pop_front();
  showing_ = true;
  until_ = world.now() + static_cast<Ticks>(kSeconds * kTicksPerSecond);
  toast.image()->setSprite(world.services().assets.sprite(kNotices[current_].sprite));
  toast.setActive(true);
  world.markDirty();
}

}  // namespace er
