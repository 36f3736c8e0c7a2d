#pragma once

namespace er {
class Console;
class LocalAdNetwork;

// Adds the console commands that drive the local advert network in headless
// runs (`ads ...`). Without a network (null) they answer that the run has none.
void extendConsoleWithAds(Console& console, LocalAdNetwork* network);
}  // namespace er
