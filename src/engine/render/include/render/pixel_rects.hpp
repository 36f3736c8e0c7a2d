#pragma once
// Rectangles in output pixels for the renderer, safe for any size the scene
// data may give: edges are held within reach of the output, and a picture
// that reaches past its clip is drawn by its visible part only, so no draw
// asks for much more than the output's pixels.
#include <SDL_rect.h>

namespace er {

// Pixel edges are held within this distance of the output's origin.
inline constexpr double kPixelReach = 1 << 20;

// A rectangle in output pixels, exact: left, top, right, bottom.
struct PixelBox {
  double x0, y0, x1, y1;
};

// Rounds a pixel coordinate and holds it within reach (NaN counts as 0).
int heldPixel(double v);

// The box rounded edge by edge, each edge held within reach.
SDL_Rect heldRect(const PixelBox& box);

// The part of a `texW` x `texH` texture stretched over `dst` that lies inside
// `clip`: the texels `src` (whole texels, outward) and where they go, `out`.
// Where one texel is larger than the clip (an absurdly large picture), `out`
// is cut to the clip's surroundings, so it never exceeds three clips a side.
// False when nothing of it is visible.
bool visiblePart(const PixelBox& dst, int texW, int texH, const SDL_Rect& clip, SDL_Rect& src, SDL_FRect& out);

}  // namespace er
