// The console commands that drive the local advert network in headless runs.
#include "adsim/ads_console.hpp"

#include <string>
#include <vector>

#include "adsim/ad_network_local.hpp"
#include "console/console.hpp"

namespace er {

namespace {

using Lines = std::vector<std::string>;
using Args = std::vector<std::string>;

constexpr const char* kUsage =
    "ads next-load banner|interstitial|rewarded ok|fail [TEXT] | ads next-show fail [TEXT] | ads close | "
    "ads finish | ads hold [off] | ads answer banner|interstitial|rewarded [fail] | ads showing | ads countdown | ads "
    "banner";

// The words from `from` on, as one text; "" stands for the empty text, and
// no words at all for the network's own error text.
std::optional<std::string> textFrom(const Args& a, std::size_t from) {
  // Tells "no text given" apart from an empty text: nullopt makes the network use its configured
  // error.
  if (a.size() <= from) return std::nullopt;
  std::string t;
  // Joins the words with single spaces. For "ads next-show fail No network" `from` is 2 and the
  // result is "No network".
  for (std::size_t i = from; i < a.size(); ++i) t += (i > from ? " " : "") + a[i];
  return t == "\"\"" ? std::string() : t;
}

AdFormat formatNamed(const std::string& name) {
  if (auto f = adFormatNamed(name)) return *f;
  throw ConsoleError("expected banner, interstitial or rewarded, got " + name);
}

Lines run(LocalAdNetwork& net, const Args& a) {
  if (a.empty()) throw ConsoleError(std::string("usage: ") + kUsage);
  const std::string& what = a[0];
  auto only = [&](std::size_t n) {
    if (a.size() != n) throw ConsoleError("usage: ads " + what);
  };
  if (what == "next-load") {
    if (a.size() < 3 || (a[2] != "ok" && a[2] != "fail") || (a[2] == "ok" && a.size() != 3))
      throw ConsoleError("usage: ads next-load banner|interstitial|rewarded ok|fail [TEXT]");
    net.setNextLoad(formatNamed(a[1]), a[2] == "ok", textFrom(a, 3));
    return {};
  }
  if (what == "next-show") {
    if (a.size() < 2 || a[1] != "fail") throw ConsoleError("usage: ads next-show fail [TEXT]");
    net.setNextShowFails(textFrom(a, 2));
    return {};
  }
  if (what == "close") {
    only(1);
    if (!net.closeShowing()) throw ConsoleError("no advert is showing");
    return {};
  }
  if (what == "finish") {
    only(1);
    if (!net.finishShowing()) throw ConsoleError("no advert is showing");
    return {};
  }
  if (what == "hold") {
    if (a.size() > 2 || (a.size() == 2 && a[1] != "off")) throw ConsoleError("usage: ads hold [off]");
    if (!net.holdLoads(a.size() == 1)) throw ConsoleError("loads can be held only in game time");
    return {};
  }
  if (what == "answer") {
    if (a.size() < 2 || a.size() > 3 || (a.size() == 3 && a[2] != "fail"))
      throw ConsoleError("usage: ads answer banner|interstitial|rewarded [fail]");
    if (!net.answerHeld(formatNamed(a[1]), a.size() == 3))
      throw ConsoleError("no load of a " + a[1] + " advert is held");
    return {};
  }
  if (what == "showing") {
    only(1);
    return {net.showing()};
  }
  if (what == "countdown") {
    only(1);
    return {std::to_string(net.secondsLeft())};
  }
  if (what == "banner") {
    only(1);
    return {net.bannerStatus()};
  }
  throw ConsoleError("unknown ads command " + what + " (" + kUsage + ")");
}

}  // namespace

void extendConsoleWithAds(Console& console, LocalAdNetwork* network) {
  console.addCommand("ads", kUsage, [network](const Args& a) -> Lines {
    // The command is registered even with a null network and then reports the reason when used.
    // Otherwise the captured pointer must stay valid for as long as the command can run.
    LocalAdNetwork* net = network;
    if (!net) throw ConsoleError("this run has no local advert network");
    return run(*net, a);
  });
}

}  // namespace er
