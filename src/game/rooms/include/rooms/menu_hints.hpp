#pragma once
#include <vector>

namespace er {

class Rooms;
class SceneObject;
struct Sprite;

// The in-game menu, the music switch and the walkthrough-hint viewer
// (menu_hints.cpp). The hints are paid for by a rewarded advert (AdmobReward
// shows it and opens the viewer when it is closed); once unlocked, after a
// failed advert, or in the bonus area they open at once.
struct MenuHints {
  // The hint viewer is a book of 17 pages, entries 0 to 16 of `pages`; its
  // page controls are hidden on the first and the last.
  static constexpr int kFirstPage = 0;
  static constexpr int kLastPage = 16;

  SceneObject* menuPanel = nullptr;                                // Menu_Go
  SceneObject* unlockOffer = nullptr;                              // KouryakuCheck_Go: "unlock the hints?"
  SceneObject* viewer = nullptr;                                   // Kouryaku_Go: its picture is the page shown
  SceneObject* musicOnMark = nullptr;                              // BGMON_Go
  SceneObject* musicOffMark = nullptr;                             // BGMOFF_Go
  SceneObject* pageBackControl = nullptr;                          // KouryakuPageButton1_Go: hidden on the first page
  SceneObject* pageForwardControl = nullptr;                       // KouryakuPageButton2_Go: hidden on the last
  SceneObject* music = nullptr;                                    // BGM: the background music, hidden while it is off
  std::vector<Sprite*> pages = std::vector<Sprite*>(40, nullptr);  // Kouryaku_Sp
  int musicOff = 0;                                                // BGMOFF_In: 1 while the music is off; not saved
  int page = 0;  // KouryakuPage_In: the index of the page shown; not saved

  void openMenu(Rooms& r);
  void closeMenu(Rooms& r);
  void switchMusic();
  void askForHints(Rooms& r);  // opens them at once when they are free, else offers the advert
  void declineAdvert(Rooms& r);
  void acceptAdvert(Rooms& r);  // unlocked from now on, watched to its end or not
  void openViewer(Rooms& r);
  void closeViewer(Rooms& r);
  void turnPage(Rooms& r, int delta);
  // Per frame: the music follows the switch; the page controls hide at either end.
  void update();
};

}  // namespace er
