// canvas.cpp — drawing primitives for the picture generator.
#include "tools/vexel_assets/canvas.h"

#include <algorithm>
#include <cstdlib>

#include "resources/font5x7.h"

// Draws into a row-major array of packed 0xRRGGBB pixels, with a parallel alpha array that drawing
// leaves alone. Colour drawing ends in Plot or FillRect, which both clip to the canvas and pass
// the colour through Safe, so on a keyed canvas art never equals the key. Background is put back
// by ClearToKey, KeyRect and KeyEllipse, which write the key directly. Later calls overwrite
// earlier ones, so callers draw from back to front. The arithmetic is all integer, with 256
// standing for a full weight.
Rgb Mix(Rgb a, Rgb b, int t) {
  t = std::clamp(t, 0, 256);
  auto m = [t](int x, int y) { return uint8_t(x + (y - x) * t / 256); };
  return Rgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

namespace {
// Unsigned overflow wraps, so the result is the same everywhere. The shifts fold high bits into
// the low ones, which matters because ValueNoise keeps only the low 8.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
int Smooth(int f) { return f * f * (768 - 2 * f) / 65536; }  // smoothstep on 0..256
}  // namespace

// Blends the hashed values of the four surrounding grid corners. Expects a positive cell and
// non-negative coordinates. Corners wrap at the period: with cell 16 and periodX 4, x = 60 lies
// between corners 3 and 0, so column 64 repeats column 0.
int ValueNoise(int x, int y, int cell, uint32_t seed, int periodX, int periodY) {
  int cx = x / cell, cy = y / cell;
  int fx = Smooth((x % cell) * 256 / cell), fy = Smooth((y % cell) * 256 / cell);
  auto at = [&](int gx, int gy) {
    if (periodX > 0) gx %= periodX;
    if (periodY > 0) gy %= periodY;
    return int(Hash(gx, gy, seed) & 255);
  };
  int top = at(cx, cy) * (256 - fx) + at(cx + 1, cy) * fx;
  int bottom = at(cx, cy + 1) * (256 - fx) + at(cx + 1, cy + 1) * fx;
  return (top / 256 * (256 - fy) + bottom / 256 * fy) / 256;
}

Canvas::Canvas(int width, int height, bool keyed, uint32_t key)
    : width_(width), height_(height), keyed_(keyed), key_(key),
      pixels_(size_t(width) * height, 0), alpha_(size_t(width) * height, 255) {
  if (keyed_ && key_ == 0) return;   // already all key
  if (keyed_) ClearToKey();
}

// With key 0xFF00FF, that exact colour becomes 0xFF01FF. Stepping towards the middle also keeps
// green from wrapping at 0 or 255.
Rgb Canvas::Safe(Rgb c) const {
  if (!keyed_ || c.Packed() != key_) return c;
  // Step the green channel towards the middle: the smallest change that leaves the key.
  c.g = c.g < 128 ? uint8_t(c.g + 1) : uint8_t(c.g - 1);
  return c;
}

void Canvas::Plot(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[size_t(y) * width_ + x] = Safe(c).Packed();
}

void Canvas::Blend(int x, int y, Rgb c, int alpha256) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Mixing with a key pixel would bleed the key colour into the art, so alpha256 is ignored here.
  if (IsKey(x, y)) {
    Plot(x, y, c);
    return;
  }
  Plot(x, y, Mix(Get(x, y), c, alpha256));
}

void Canvas::ClearToKey() { std::fill(pixels_.begin(), pixels_.end(), key_); }

void Canvas::FillRect(int x0, int y0, int x1, int y1, Rgb c) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, width_), y1 = std::min(y1, height_);
  uint32_t v = Safe(c).Packed();
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) pixels_[size_t(y) * width_ + x] = v;
}

// Skips Safe on purpose, since that would nudge the key away from itself.
void Canvas::KeyRect(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, width_), y1 = std::min(y1, height_);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) pixels_[size_t(y) * width_ + x] = key_;
}

void Canvas::KeyEllipse(int cx, int cy, int rx, int ry) {
  if (!keyed_ || rx <= 0 || ry <= 0) return;
  for (int y = std::max(0, cy - ry); y <= std::min(height_ - 1, cy + ry); ++y)
    for (int x = std::max(0, cx - rx); x <= std::min(width_ - 1, cx + rx); ++x)
      if (int64_t(x - cx) * (x - cx) * ry * ry + int64_t(y - cy) * (y - cy) * rx * rx <= int64_t(rx) * rx * ry * ry)
        pixels_[size_t(y) * width_ + x] = key_;
}

void Canvas::VerticalGradient(int y0, int y1, Rgb top, Rgb bottom) {
  // The last row is y1 - 1, so five rows give a span of 4 and weights 0, 64, 128, 192, 256. The
  // minimum of 1 avoids dividing by zero for a single row.
  int span = std::max(1, y1 - y0 - 1);
  for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
    FillRect(0, y, width_, y + 1, Mix(top, bottom, (y - y0) * 256 / span));
}

void Canvas::Ellipse(int cx, int cy, int rx, int ry, Rgb c) {
  if (rx <= 0 || ry <= 0) return;
  // The ellipse equation is multiplied out to avoid division, in 64 bits because the products grow
  // fast. With rx 4 and ry 2, (2, 1) gives 32 <= 64 and is inside; (4, 1) gives 80 and is not.
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x)
      if (int64_t(x) * x * ry * ry + int64_t(y) * y * rx * rx <= int64_t(rx) * rx * ry * ry)
        Plot(cx + x, cy + y, c);
}

void Canvas::Disc(int cx, int cy, int radius, Rgb c) { Ellipse(cx, cy, radius, radius, c); }

void Canvas::Ring(int cx, int cy, int radius, int thickness, Rgb c) {
  // A thickness of at least the radius leaves no hole, giving a full disc.
  int inner = std::max(0, radius - thickness);
  for (int y = -radius; y <= radius; ++y)
    for (int x = -radius; x <= radius; ++x) {
      int d2 = x * x + y * y;
      if (d2 <= radius * radius && d2 >= inner * inner) Plot(cx + x, cy + y, c);
    }
}

void Canvas::Line(int x0, int y0, int x1, int y1, int thickness, Rgb c) {
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  // Stepping along the longer axis leaves no gaps; equal end points give 0 steps and a single
  // square.
  int steps = std::max(dx, dy);
  int half = thickness / 2;
  for (int i = 0; i <= steps; ++i) {
    int x = steps ? x0 + (x1 - x0) * i / steps : x0;
    int y = steps ? y0 + (y1 - y0) * i / steps : y0;
    FillRect(x - half, y - half, x - half + thickness, y - half + thickness, c);
  }
}

void Canvas::Frame(int x0, int y0, int x1, int y1, int t, Rgb c) {
  FillRect(x0, y0, x1, y0 + t, c);
  FillRect(x0, y1 - t, x1, y1, c);
  FillRect(x0, y0, x0 + t, y1, c);
  FillRect(x1 - t, y0, x1, y1, c);
}

void Canvas::Polygon(const std::vector<std::pair<int, int>>& pts, Rgb c) {
  if (pts.size() < 3) return;
  int ymin = pts[0].second, ymax = ymin;
  for (auto& p : pts) ymin = std::min(ymin, p.second), ymax = std::max(ymax, p.second);
  std::vector<int> xs;
  for (int y = ymin; y <= ymax; ++y) {
    xs.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
      auto [ax, ay] = pts[i];
      auto [bx, by] = pts[(i + 1) % pts.size()];
      // An edge owns its upper end but not its lower one, so a corner where the outline passes
      // through a row counts once. Horizontal edges never match, which also keeps by - ay from
      // being zero.
      if ((ay <= y && by > y) || (by <= y && ay > y)) xs.push_back(ax + (y - ay) * (bx - ax) / (by - ay));
    }
    std::sort(xs.begin(), xs.end());
    // Sorted crossings pair up as the spans inside the shape; the + 1 includes the right-hand
    // crossing, as FillRect excludes its right edge.
    for (size_t i = 0; i + 1 < xs.size(); i += 2) FillRect(xs[i], y, xs[i + 1] + 1, y + 1, c);
  }
}

int Canvas::TextWidth(std::string_view text, int scale) { return FontTextWidth(text, scale); }

int Canvas::Text(int x, int y, std::string_view text, int scale, Rgb c) {
  FontDrawText(x, y, text, scale, [&](int px, int py) { FillRect(px, py, px + scale, py + scale, c); });
  return TextWidth(text, scale);
}

void Canvas::TextShadowed(int x, int y, std::string_view text, int scale, Rgb c, Rgb shadow) {
  int off = std::max(1, scale / 3);
  // The shadow goes first so that the letters cover it.
  Text(x + off, y + off, text, scale, shadow);
  Text(x, y, text, scale, c);
}

void Canvas::TextCentred(int cx, int cy, std::string_view text, int scale, Rgb c, Rgb shadow) {
  TextShadowed(cx - TextWidth(text, scale) / 2, cy - kFontHeight * scale / 2, text, scale, c, shadow);
}

void Canvas::SetAlpha(int x, int y, uint8_t a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  alpha_[size_t(y) * width_ + x] = a;
}
