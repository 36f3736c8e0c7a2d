#pragma once
#include <vector>

namespace er {

class Rooms;
class SceneObject;
struct Sprite;

// The book, paged forwards and backwards; its page is only the picture it
// shows (book.cpp).
struct Book {
  SceneObject* picture = nullptr;                                  // Book1_Go
  std::vector<Sprite*> pages = std::vector<Sprite*>(10, nullptr);  // Book1_Sp

  void turn(Rooms& r, int direction);  // +1 next, -1 previous
};

}  // namespace er
