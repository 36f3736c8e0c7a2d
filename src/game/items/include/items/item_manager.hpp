#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "model/item_manager.hpp"
#include "model/save_mirror.hpp"

namespace er {

class SceneObject;
class MoveManager;
struct Sprite;
struct Clip;

// Everything about items in the game scene: the ten-slot inventory bar (two
// rows of five), the pickup objects lying in the rooms, the objects that the
// progress flags show, four coin puzzles, two placing puzzles, two panel
// holders and the zoom view. The integers other behaviours share are in
// ItemManager.
//
// Every frame the whole inventory and every item-driven object is redrawn from
// those integers and the 90 item keys are written to the preference store.
class ItemManagerBehaviour : public ItemManager {
 public:
  // --- Fields ---------------------------------------------------------------

  // The progress flags (0 or 1) that only the items read, each set once by
  // an item use or a combination and saved; the data's names are in the
  // binding table (the numbered family "tama<n>_In" also in kSavedFlags):
  // items4And5Combined "tama3_In" and items10And14Combined "tama5_In" (set
  // by combining those items in the zoom view), nailDriven "tama7_In" (the
  // timed use of slot 7's item on the post), iceBlockUsed "tama8_In" (item 37
  // used on the block of ice).
  int items4And5Combined = 0, items10And14Combined = 0, nailDriven = 0, iceBlockUsed = 0;
  // Saved only: no action sets these and nothing reads them; a value other
  // than 0 comes only from the scene's initial values or the save: shelf1Flag
  // and shelf2Flag "tanaopen_In" and "tanaopen2_In", water1Flag and water2Flag
  // "water_In" and "water2_In", spareCandleFlag "candle_In" (not candleUsed),
  // sparePaperFlag "kami_In" (not paperUsed).
  int shelf1Flag = 0, shelf2Flag = 0, water1Flag = 0, water2Flag = 0, spareCandleFlag = 0, sparePaperFlag = 0;
  // No action sets these either; each shows its objects while it is 1 (rows
  // of kFlagObjects, named by the data's objects): bonusFireShown "fire2_In"
  // (the flame on the bonus area's candle), stainShown "yogore_In",
  // handle1Shown and handle2Shown "totte_In" and "totte2_In", scribbleShown
  // "rakugaki_In", wineShown "wine_In", pliersShown "penti_In", and the spare
  // numbered flags spareFlag9 ... spareFlag20 "tama9_In" ... "tama20_In".
  int bonusFireShown = 0, stainShown = 0, handle1Shown = 0, handle2Shown = 0;
  int scribbleShown = 0, wineShown = 0, pliersShown = 0;
  int spareFlag9 = 0, spareFlag10 = 0, spareFlag11 = 0, spareFlag12 = 0, spareFlag13 = 0, spareFlag14 = 0;
  int spareFlag15 = 0, spareFlag16 = 0, spareFlag17 = 0, spareFlag18 = 0, spareFlag19 = 0, spareFlag20 = 0;

  // Coin puzzle p's position images, and per position its pictures by value
  // (0 empty, 1..3; the fourth puzzle 1..4).
  std::vector<SceneObject*> coinImages1 = std::vector<SceneObject*>(3), coinImages2 = std::vector<SceneObject*>(3),
                            coinImages3 = std::vector<SceneObject*>(3), coinImages4 = std::vector<SceneObject*>(4);
  std::array<std::array<std::vector<Sprite*>, 4>, kCoinPuzzleCount> coinPictures = {{
      {std::vector<Sprite*>(4), std::vector<Sprite*>(4), std::vector<Sprite*>(4), {}},
      {std::vector<Sprite*>(4), std::vector<Sprite*>(4), std::vector<Sprite*>(4), {}},
      {std::vector<Sprite*>(4), std::vector<Sprite*>(4), std::vector<Sprite*>(4), {}},
      {std::vector<Sprite*>(5), std::vector<Sprite*>(5), std::vector<Sprite*>(5), std::vector<Sprite*>(5)},
  }};
  // Placing puzzles: six positions each, 0 or the slot (1..3) put there;
  // object i is shown while position i is not 0.
  std::vector<int> placed1 = std::vector<int>(6), placed2 = std::vector<int>(6);
  std::vector<SceneObject*> placedObjects1 = std::vector<SceneObject*>(6),
                            placedObjects2 = std::vector<SceneObject*>(6);

  // The objects each progress flag shows while it is 1 (rows of the table
  // kFlagObjects, then the screws' kScrewObjects), and the nail that the
  // timed use shows at once.
  static constexpr std::size_t kFlagRows = 28, kScrewRows = 2, kObjectsPerFlag = 3;
  std::array<std::array<SceneObject*, kObjectsPerFlag>, kFlagRows> flagObjects{};
  std::array<std::array<SceneObject*, kObjectsPerFlag>, kScrewRows> screwObjects{};
  SceneObject* nailObject = nullptr;
  // Panel holders' objects: element i shown while element i of the holder is 1,
  // in the close-up and in the wider view.
  std::vector<SceneObject*> panel1Objects = std::vector<SceneObject*>(3),
                            panel1WideObjects = std::vector<SceneObject*>(3);
  std::vector<SceneObject*> panel2Objects = std::vector<SceneObject*>(3),
                            panel2WideObjects = std::vector<SceneObject*>(3);

  // Pickup objects: item n's at n-1, shown while item n is not picked up
  // (item 38 has a second one).
  std::array<SceneObject*, kItems> pickups{};
  SceneObject* secondPickup38 = nullptr;
  std::array<SceneObject*, kSlots> slotIcons{};
  std::vector<SceneObject*> slotCovers = std::vector<SceneObject*>(10);  // element k-1 over slot k
  SceneObject* selectionFrame = nullptr;
  SceneObject* zoomPanel = nullptr;
  SceneObject* zoomPicture = nullptr;
  SceneObject* zoomBack = nullptr;  // the zoom view's back control
  // Slot pictures: 0 empty, 1-3 stages, 4 combined stage 1 (slots 4, 10),
  // 5 bonus stage 1, 6 bonus stage 2 (slots 1-5 only).
  std::array<std::vector<Sprite*>, kSlots> slotPictures = {
      std::vector<Sprite*>(7), std::vector<Sprite*>(7), std::vector<Sprite*>(7), std::vector<Sprite*>(7),
      std::vector<Sprite*>(7), std::vector<Sprite*>(6), std::vector<Sprite*>(6), std::vector<Sprite*>(6),
      std::vector<Sprite*>(6), std::vector<Sprite*>(6)};
  Clip *pickupClip = nullptr, *unlockClip = nullptr, *pressClip = nullptr, *fireClip = nullptr;
  Clip *pencilClip = nullptr, *woodClip = nullptr, *cushionClip = nullptr;
  // Zoom pictures: element n is item n (1..45); 55..59 the extra pictures
  // (55 item 42 opened, 56 item 1 with item 4 taken, 57 item 1 opened,
  // 58 items 10+14 combined, 59 items 4+5 combined).
  std::vector<Sprite*> zoomPictures = std::vector<Sprite*>(60);

  // --- Operations -----------------------------------------------------------

  void start() override;
  void update() override;

  // Clears every item state and progress flag (not the selection, the timed
  // use's flag, the coin and placing positions or the scene references).
  void clearAll();

  // Moves the selection frame over the selected slot (rest position for 0).
  void moveSelectionFrame();
  void openZoom();        // opens the zoom view on the selected item
  void tapZoomPicture();  // tap on the zoom picture: combine / open
  void closeZoom();       // closes the zoom view (not while a timed use runs)

  // Item uses on the room are rows of a table, bound by name; the timed one,
  // the nail, is its own operation.
  void useNail();

  // Placing puzzles: empty all six positions.
  void clearPlaced1();
  void clearPlaced2();

  static void bind(ClassBuilder<ItemManagerBehaviour>& b);

 private:
  bool started_ = false;         // the scene has started (the console's "audioSource")
  MoveManager* move_ = nullptr;  // "MoveManager", found at scene start
  save::Mirror mirror_;          // the 90 item keys
  // The zoom pictures one tap away were told to the world for this selected
  // slot and this zoom picture.
  int zoomSlotSeen_ = -1;
  const Sprite* zoomSeen_ = nullptr;
  void expectZoomPictures();

  void pickUp(int n);
  void selectSlot(int k);
  void deselect();
  void useItem(std::size_t use);  // one row of the item-use table
  void finishNail();
  void coinTap(int puzzle, int position);
  void placeTap(std::vector<int>& positions, int position);

  // Per-frame steps, in frame order.
  void drawCovers();
  void drawIcons();
  void drawPickups();
  void drawFlagObjects();
  void drawPlacing();
  void drawCoins();
};

}  // namespace er
