// The in-game menu, the music switch and the walkthrough-hint viewer. The
// hints are paid for by a rewarded advert (AdmobReward shows it and opens the
// viewer when it is closed); once unlocked, after a failed advert, or in the
// bonus area they open at once.
#include <algorithm>

#include "model/admob_reward.hpp"
#include "model/item_manager.hpp"
#include "mechanisms.hpp"
#include "model/move_manager.hpp"

namespace er {

namespace {

using mechanisms::kLastHintPage;

}  // namespace

void MoveManager::AAAAMenu_open() {
  show(Menu_Go, true);
  playOnce(Kan_Oto);
}

void MoveManager::AAAAMenu_close() {
  show(Menu_Go, false);
  playOnce(Kan_Oto);
}

void MoveManager::AAAABGM_ONOFF() {
  // The per-frame step starts or stops the music object from BGMOFF_In.
  if (BGMOFF_In != 0) {
    BGMOFF_In = 0;
    show(BGMON_Go, true);
    show(BGMOFF_Go, false);
  } else {
    BGMOFF_In = 1;
    show(BGMON_Go, false);
    show(BGMOFF_Go, true);
  }
}

void MoveManager::AABgmOnOff() { BGM_In = BGM_In == 0 ? 1 : 0; }

void MoveManager::AAAAKouryaku_Check() {
  const AdmobReward* reward = mech().reward;
  bool free = (reward && (reward->hintsUnlocked == 1 || reward->noAdvert == 1)) || (items_ && items_->bonusMode == 1);
  if (free) AAAAKouryaku_Open();
  else show(KouryakuCheck_Go, true);
  playOnce(Kami_Oto);
}

void MoveManager::AAAAKouryaku_Minai() {
  show(KouryakuCheck_Go, false);
  playOnce(Kami_Oto);
}

void MoveManager::AAAAKouryaku_Miru() {
  NoBack_In = 0;
  show(KouryakuCheck_Go, false);
  // Unlocked from this moment, whether or not the advert is watched to its end.
  if (AdmobReward* reward = mech().reward) reward->hintsUnlocked = 1;
}

void MoveManager::AAAAKouryaku_Open() {
  show(Kouryaku_Go, true);
  playOnce(Kami_Oto);
}

void MoveManager::AAAAKouryaku_Close() {
  show(Kouryaku_Go, false);
  playOnce(Kami_Oto);
}

void MoveManager::AAAAKouryakuPage1() { pageHints(-1); }
void MoveManager::AAAAKouryakuPage2() { pageHints(+1); }

void MoveManager::pageHints(int delta) {
  // The per-frame step hides the page control at either end, so a tap never
  // leaves the book; two taps within one frame could, and stop at its ends.
  int last = std::min(kLastHintPage, static_cast<int>(Kouryaku_Sp.size()) - 1);
  KouryakuPage_In = std::clamp(KouryakuPage_In + delta, 0, std::max(last, 0));
  setFrame(Kouryaku_Go, Kouryaku_Sp, KouryakuPage_In);
  playOnce(Kami_Oto);
}

}  // namespace er
