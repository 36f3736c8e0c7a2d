#include "ads/ads.hpp"

#include "platform/ad_network.hpp"
#include "platform/behaviour.hpp"

namespace er {

void registerAdBehaviours(ClassRegistry& /*registry*/) {}

std::unique_ptr<AdNetwork> makeAdNetwork(const Settings& /*settings*/, Log& /*log*/) { return nullptr; }
void attachAdNetwork(AdNetwork* /*network*/, World& /*world*/, bool /*headless*/) {}
void detachAdNetwork(AdNetwork* /*network*/) {}
void extendConsoleWithAds(Console& /*console*/, World& /*world*/) {}

}  // namespace er
