// The ending, from the tap that opens a final door: the screen darkens, the
// clear picture (the bonus area's own in bonus mode) brightens in, the congratulation follows and then the end
// screen with its buttons (back to the title, the review page, the bonus).
// Nothing is hidden again: the end screen stays until the player leaves it.
#include <exception>
#include <string>
#include <string_view>

#include "model/admob_reward.hpp"
#include "model/item_manager.hpp"
#include "core/browser.hpp"
#include "base/log.hpp"
#include "content/settings.hpp"
#include "core/world.hpp"
#include "mechanisms.hpp"
#include "model/move_manager.hpp"

namespace er {

namespace {


constexpr double kToClear = 4.5;           // the darkening, then the clear picture
constexpr double kToCongratulation = 4.0;  // the clear picture alone
constexpr double kToEndScreen = 2.0;       // the congratulation alone
constexpr Vec3 kClearShown{500, 0, 0};
constexpr std::string_view kReviewPath = "/store/apps/details";

}  // namespace

void MoveManager::startEnding() {
  show(Clear_fadeout, true);
  after(mech().clearDisplay, kToClear);
  // From now on a closed rewarded advert starts the bonus instead of the hints.
  if (AdmobReward* reward = mech().reward) reward->gameCleared = 1;
  // The banner goes away for good.
  if (mech().banner && mech().bannerDestroy >= 0) world().callHandler(*mech().banner, mech().bannerDestroy);
}

void MoveManager::CLEAR_Display() {
  // The bonus area ends on a picture of its own where the scene has one.
  SceneObject* clear = items_ && items_->bonusMode == 1 && Title_Clear2 ? Title_Clear2 : Title_Clear;
  if (clear) clear->setLocalPosition(kClearShown);
  show(Clear_fadein, true);
  after(mech().congratulation, kToCongratulation);
}

void MoveManager::congratulation() {
  show(Congratulation, true);
  after(mech().openUrl, kToEndScreen);
}

void MoveManager::OPENURL() { show(items_ && items_->bonusMode == 1 ? OPENURL_Gamen2 : OPENURL_Gamen, true); }

void MoveManager::AAPush_Another() { world().requestLoad("TitleScene"); }

void MoveManager::AAPush_Review() {
  auto& services = world().services();
  try {
    services.browser.open(makeHttpsUrl(services.settings.text("store.host"), kReviewPath, "id",
                                       services.settings.text("package.id")));
  } catch (const std::exception& e) {
    // A bad store setting must not take the end screen down.
    services.log.line(std::string("review page not opened: ") + e.what());
  }
}

}  // namespace er
