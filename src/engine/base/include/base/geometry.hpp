#pragma once

namespace er {

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

// Colour with components in 0..1. Alpha may leave that range (a fade that
// keeps ramping); drawing treats below 0 as clear and above 1 as opaque.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// An axis-aligned rectangle in logical screen units, centre origin, y up.
struct Rect {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool contains(Vec2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
  bool overlaps(const Rect& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
  Rect intersect(const Rect& o) const {
    Rect r{left > o.left ? left : o.left, bottom > o.bottom ? bottom : o.bottom, right < o.right ? right : o.right,
           top < o.top ? top : o.top};
    return r;
  }
  bool empty() const { return right <= left || top <= bottom; }
};

// The rectangle of `size` centred on `centre`.
inline Rect rectAround(Vec2 centre, Vec2 size) {
  return Rect{centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2, centre.y + size.y / 2};
}

// The logical screen: a portrait sheet 400 units wide and 800 high, origin at
// the centre, y up. Windows of any size show it scaled, letterboxed.
inline constexpr float kScreenWidth = 400;
inline constexpr float kScreenHeight = 800;
inline constexpr Rect kScreenRect{-kScreenWidth / 2, -kScreenHeight / 2, kScreenWidth / 2, kScreenHeight / 2};

}  // namespace er
