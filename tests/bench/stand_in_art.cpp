#include "stand_in_art.hpp"

#include <cstdarg>
#include <cstdio>

namespace er::bench {

namespace {

class Draw {
 public:
  // The multiplier is odd, so different 32-bit seeds give different starting states; the unsigned
  // arithmetic wraps by definition.
  explicit Draw(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
  // 0 <= n < top
  int below(int top) {
    state_ = state_ * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so the lowest eight are dropped
    // before the remainder is taken. top must be above zero.
    return static_cast<int>((state_ >> 8) % static_cast<unsigned>(top));
  }
  int in(int lo, int hi) { return lo + below(hi - lo + 1); }
  std::string colour() {
    // Room for seven characters and the final zero: each channel stays below 256, so two hex
    // digits are enough.
    char b[8];
    std::snprintf(b, sizeof b, "#%02x%02x%02x", in(40, 230), in(30, 200), in(20, 170));
    return b;
  }

 private:
  unsigned state_;
};

__attribute__((format(printf, 2, 3))) void add(std::string& s, const char* fmt, ...) {
  // Text beyond 511 characters would be cut off, which bounds what one call may append.
  char b[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(b, sizeof b, fmt, args);
  va_end(args);
  s += b;
}

}  // namespace

std::string standInView(unsigned seed) {
  Draw d(seed);
  std::string s = R"(<?xml version="1.0" encoding="utf-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="400" height="560" viewBox="0 0 400 560"><defs>
)";
  for (int i = 0; i < 14; ++i)
    add(s,
        "<linearGradient id=\"l%d\" x1=\"0%%\" y1=\"0%%\" x2=\"%d%%\" y2=\"%d%%\"><stop offset=\"0%%\" "
        "stop-color=\"%s\"/><stop offset=\"%d%%\" stop-color=\"%s\"/><stop offset=\"100%%\" stop-color=\"%s\"/>"
        "</linearGradient>\n",
        i, d.in(0, 100), d.in(0, 100), d.colour().c_str(), d.in(30, 70), d.colour().c_str(), d.colour().c_str());
  for (int i = 0; i < 11; ++i)
    add(s,
        "<radialGradient id=\"r%d\" cx=\"50%%\" cy=\"50%%\" r=\"50%%\"><stop offset=\"0%%\" stop-color=\"%s\" "
        "stop-opacity=\"0.8\"/><stop offset=\"100%%\" stop-color=\"%s\" stop-opacity=\"0\"/></radialGradient>\n",
        i, d.colour().c_str(), d.colour().c_str());
  s +=
      R"(<radialGradient id="vignette" gradientUnits="userSpaceOnUse" cx="200" cy="250" r="420"><stop offset="0.45" stop-color="#1a0e05" stop-opacity="0"/><stop offset="1" stop-color="#1a0e05" stop-opacity="0.6"/></radialGradient>
</defs>
)";
  // The room: ceiling, wall, floor boards and mats.
  s += "<rect x=\"0\" y=\"0\" width=\"400\" height=\"60\" fill=\"url(#l0)\"/>\n";
  s += "<rect x=\"0\" y=\"60\" width=\"400\" height=\"320\" fill=\"url(#l1)\"/>\n";
  s += "<polygon points=\"0,380 400,380 400,560 0,560\" fill=\"url(#l2)\"/>\n";
  for (int i = 0; i < 24; ++i)
    add(s,
        "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"url(#l%d)\" stroke=\"#3b2a18\" "
        "stroke-width=\"1.5\"/>\n",
        (i % 6) * 67, 380 + (i / 6) * 45, 66, 44, 2 + i % 3);
  // Posts and beams.
  for (int i = 0; i < 8; ++i)
    add(s,
        "<rect x=\"%d\" y=\"40\" width=\"%d\" height=\"345\" fill=\"url(#l%d)\" stroke=\"#2b1a0c\" "
        "stroke-width=\"2\"/>\n",
        d.in(0, 380), d.in(10, 22), 3 + i % 4);
  // Furniture: groups of boxes, curved silhouettes, knobs and shadows.
  for (int g = 0; g < 16; ++g) {
    add(s, "<g transform=\"translate(%d,%d) scale(%d.%d)\">\n", d.in(10, 330), d.in(120, 470), d.in(0, 1), d.in(6, 9));
    add(s, "<ellipse cx=\"40\" cy=\"92\" rx=\"%d\" ry=\"8\" fill=\"url(#r%d)\"/>\n", d.in(30, 60), g % 11);
    for (int k = 0; k < 3; ++k)
      add(s,
          "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" rx=\"%d\" fill=\"url(#l%d)\" stroke=\"#2b1a0c\" "
          "stroke-width=\"2\"/>\n",
          d.in(0, 30), d.in(0, 50), d.in(20, 70), d.in(10, 40), d.in(0, 6), d.below(14));
    add(s,
        "<path d=\"M%d %d C %d %d %d %d %d %d S %d %d %d %d Q %d %d %d %d L %d %d Z\" fill=\"%s\" stroke=\"#2b1a0c\" "
        "stroke-width=\"2.5\" stroke-linejoin=\"round\"/>\n",
        d.in(0, 20), d.in(40, 80), d.in(0, 40), d.in(0, 30), d.in(40, 80), d.in(0, 30), d.in(60, 90), d.in(30, 60),
        d.in(70, 100), d.in(70, 90), d.in(40, 70), d.in(80, 95), d.in(20, 40), d.in(90, 100), d.in(0, 20), d.in(80, 95),
        d.in(0, 10), d.in(60, 90), d.colour().c_str());
    add(s, "<circle cx=\"%d\" cy=\"%d\" r=\"%d\" fill=\"%s\" stroke=\"#2b1a0c\" stroke-width=\"1\"/>\n", d.in(10, 70),
        d.in(10, 70), d.in(2, 6), d.colour().c_str());
    add(s, "<polygon points=\"%d,%d %d,%d %d,%d %d,%d\" fill=\"url(#l%d)\" opacity=\"0.9\"/>\n", d.in(0, 30),
        d.in(0, 30), d.in(40, 80), d.in(0, 30), d.in(40, 80), d.in(40, 70), d.in(0, 30), d.in(40, 70), d.below(14));
    s += "</g>\n";
  }
  // Window light, dust motes and the glow on the floor.
  add(s,
      "<rect x=\"%d\" y=\"90\" width=\"120\" height=\"150\" fill=\"url(#l%d)\" stroke=\"#2b1a0c\" "
      "stroke-width=\"4\"/>\n",
      d.in(20, 260), d.below(14));
  for (int i = 0; i < 10; ++i)
    add(s,
        "<line x1=\"%d\" y1=\"90\" x2=\"%d\" y2=\"240\" stroke=\"#2b1a0c\" stroke-width=\"2\" stroke-dasharray=\"6 "
        "3\"/>\n",
        d.in(20, 380), d.in(20, 380));
  for (int i = 0; i < 14; ++i)
    add(s, "<circle cx=\"%d\" cy=\"%d\" r=\"%d\" fill=\"#fff4d2\" opacity=\"0.35\"/>\n", d.in(0, 400), d.in(60, 380),
        d.in(1, 4));
  for (int i = 0; i < 6; ++i)
    add(s, "<ellipse cx=\"%d\" cy=\"%d\" rx=\"%d\" ry=\"%d\" fill=\"url(#r%d)\"/>\n", d.in(50, 350), d.in(300, 520),
        d.in(40, 120), d.in(10, 40), i);
  s += "<rect x=\"0\" y=\"0\" width=\"400\" height=\"560\" fill=\"url(#vignette)\"/>\n</svg>\n";
  return s;
}

}  // namespace er::bench
