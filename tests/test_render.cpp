// test_render.cpp — clipping, DirectDraw-style blits and fills, and the software blends,
// checked pixel by pixel on small surfaces built here.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/render.h"
#include "scenes/scene.h"

namespace {

// Ties SurfaceRelease to the end of a SurfacePtr's scope, so a surface is given back even when an
// ASSERT leaves the test early.
struct SurfaceDeleter {
  void operator()(Surface* s) const { SurfaceRelease(s); }
};
using SurfacePtr = std::unique_ptr<Surface, SurfaceDeleter>;

// Fills through SurfaceRow row by row, so the length of a row in memory does not matter here. The
// callback gets column then row.
SurfacePtr Make(uint32_t w, uint32_t h, const std::function<uint32_t(int, int)>& fill = nullptr) {
  SurfacePtr s(SurfaceCreate(w, h));
  EXPECT_NE(s, nullptr);
  if (fill)
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) SurfaceRow(s.get(), y)[x] = fill(int(x), int(y));
  return s;
}

SurfacePtr Solid(uint32_t w, uint32_t h, uint32_t pixel) {
  return Make(w, h, [pixel](int, int) { return pixel; });
}

// Returns a reference into the surface's memory, so tests can plant pixels as well as read them.
// There is no bounds check: x and y must lie inside the surface.
uint32_t& Px(Surface* s, int x, int y) { return SurfaceRow(s, uint32_t(y))[x]; }

// Copies width pixels from each row, leaving out whatever may lie between rows, so two snapshots
// compare with == as pictures.
std::vector<uint32_t> Snapshot(const Surface* s) {
  std::vector<uint32_t> v;
  for (uint32_t y = 0; y < s->height; ++y)
    for (uint32_t x = 0; x < s->width; ++x) v.push_back(SurfaceRow(s, y)[x]);
  return v;
}

// Index 0 is blue, 1 green, 2 red and 3 the byte X above the colour.
uint32_t Byte(uint32_t pixel, int index) { return (pixel >> (8 * index)) & 255; }

// ---------------------------------------------------------------- clipping

struct ClipCase {
  const char* what;
  // Rectangles are left, top, right, bottom, with right and bottom exclusive. d is on the 640x480
  // screen, s in the source picture.
  Rect d, s;
  Rect wantD, wantS;
};

TEST(ClipBlitRects, CutsToTheScreenAndShrinksTheSourceInProportion) {
  // A cut of c pixels from a target D wide takes c * S / D from a source S wide, rounded down. On
  // the left, 2 of 3 pixels take 2 * 10 / 3 = 6 columns. On the right, 3 of 13 take 3 * 10 / 13 =
  // 2 and leave 8, whereas scaling the kept part, 10 * 10 / 13, would leave 7. A target with
  // nothing visible becomes all zeros while s keeps the cuts made so far.
  const ClipCase cases[] = {
      {"inside: untouched", {10, 20, 110, 70}, {0, 0, 100, 50}, {10, 20, 110, 70}, {0, 0, 100, 50}},
      {"640 wide at dx -320", {-320, 0, 320, 480}, {0, 0, 640, 480}, {0, 0, 320, 480}, {320, 0, 640, 480}},
      {"stretched to 1280 at dx -320", {-320, 0, 960, 480}, {0, 0, 640, 480}, {0, 0, 640, 480}, {160, 0, 480, 480}},
      {"sx 100 cut by 10 at scale 1", {-10, 0, 90, 100}, {100, 0, 200, 100}, {0, 0, 90, 100}, {110, 0, 200, 100}},
      {"left cut truncates", {-2, 0, 1, 1}, {0, 0, 10, 1}, {0, 0, 1, 1}, {6, 0, 10, 1}},
      {"right cut", {600, 0, 700, 10}, {0, 0, 50, 10}, {600, 0, 640, 10}, {0, 0, 20, 10}},
      {"right cut truncates the removed part", {630, 0, 643, 1}, {0, 0, 10, 1}, {630, 0, 640, 1}, {0, 0, 8, 1}},
      {"top cut", {0, -100, 10, 380}, {0, 0, 10, 480}, {0, 0, 10, 380}, {0, 100, 10, 480}},
      {"bottom cut", {0, 400, 10, 600}, {0, 0, 10, 100}, {0, 400, 10, 480}, {0, 0, 10, 40}},
      {"all four edges", {-100, -100, 740, 580}, {0, 0, 84, 68}, {0, 0, 640, 480}, {10, 10, 74, 58}},
      {"right edge at 0", {-50, 0, 0, 10}, {0, 0, 50, 10}, {0, 0, 0, 0}, {0, 0, 50, 10}},
      {"left edge at 640", {640, 0, 700, 10}, {0, 0, 60, 10}, {0, 0, 0, 0}, {0, 0, 60, 10}},
      {"bottom edge at 0", {0, -20, 10, 0}, {0, 0, 10, 20}, {0, 0, 0, 0}, {0, 0, 10, 20}},
      {"top edge at 480", {0, 480, 10, 500}, {0, 0, 10, 20}, {0, 0, 0, 0}, {0, 0, 10, 20}},
      // The left cut happens before the bottom test empties d; s keeps the left cut.
      {"emptied after a cut", {-10, 480, 90, 500}, {100, 0, 200, 20}, {0, 0, 0, 0}, {110, 0, 200, 20}},
  };
  for (const ClipCase& c : cases) {
    // ClipBlitRects changes both rectangles in place, so each case works on copies and its table
    // entry stays intact.
    Rect d = c.d, s = c.s;
    ClipBlitRects(d, s);
    EXPECT_EQ(d, c.wantD) << c.what;
    EXPECT_EQ(s, c.wantS) << c.what;
  }
}

// ---------------------------------------------------------------- blits and fills

// A picture whose every pixel says where it came from.
uint32_t Coord(int x, int y) { return 0x010000u | uint32_t(y) << 8 | uint32_t(x); }

TEST(BlitScaled, ZeroSizesStandForTheWholeSource) {
  auto src = Make(40, 30, Coord);
  // dw = 0 with dh = 50: the source at its own size, 30 rows, not 50.
  auto dst = Solid(640, 480, 0x123456);
  // One zero among the target sizes replaces both, so the picture covers columns 5 to 44 and rows
  // 7 to 36. The loop below goes three rows past the bottom, where an obeyed height of 50 would
  // show.
  EXPECT_EQ(BlitScaled(dst.get(), 5, 7, 0, 50, src.get(), 0, 0, 0, 0), DD_OK);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 45; ++x) {
      const bool inside = x >= 5 && x < 45 && y >= 7 && y < 37;
      ASSERT_EQ(Px(dst.get(), x, y), inside ? Coord(x - 5, y - 7) : 0x123456u) << x << "," << y;
    }
  EXPECT_EQ(Px(dst.get(), 45, 7), 0x123456u);

  // sw = 0 with sx = 30: the whole source from its left edge.
  auto dst2 = Solid(640, 480, 0);
  // The zero width discards the whole source rectangle: the offsets 30 and 5 and the height 10 are
  // dropped along with it.
  BlitScaled(dst2.get(), 0, 0, 40, 30, src.get(), 30, 5, 0, 10);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(Px(dst2.get(), x, y), Coord(x, y));
}

TEST(BlitScaled, StretchesAndClipsAndFailsWhenNothingIsLeft) {
  auto src = Make(40, 30, Coord);
  auto dst = Solid(640, 480, 0);
  // Doubled and cut 10 pixels on the left: the first visible column is source column 5.
  BlitScaled(dst.get(), -10, 0, 80, 60, src.get(), 0, 0, 40, 30);
  // The target spans columns -10 to 69, and cutting 10 of its 80 columns takes 10 * 40 / 80 = 5
  // from the source. The remaining 35 source columns cover 70 target columns, so column 69 shows 5
  // + 69 * 35 / 70 = 39.
  EXPECT_EQ(Px(dst.get(), 0, 0), Coord(5, 0));
  EXPECT_EQ(Px(dst.get(), 69, 59), Coord(39, 29));
  EXPECT_EQ(Px(dst.get(), 70, 0), 0u);
  EXPECT_EQ(Px(dst.get(), 0, 60), 0u);

  // The next two blits lie wholly past the right and the left edge. Both must report failure and
  // leave the target as it was, which the snapshot proves over the whole surface.
  const auto before = Snapshot(dst.get());
  EXPECT_NE(BlitScaled(dst.get(), 640, 0, 40, 30, src.get(), 0, 0, 40, 30), DD_OK);
  EXPECT_NE(BlitScaled(dst.get(), -40, 0, 40, 30, src.get(), 0, 0, 40, 30), DD_OK);
  EXPECT_EQ(Snapshot(dst.get()), before);
}

// The device's stretch takes the nearest source pixel, column sx + i*sw/dw and row
// sy + j*sh/dh, for growing and shrinking alike, keyed or not.
TEST(SurfaceBlt, StretchSamplesNearestByExactQuotients) {
  struct Case { int32_t sw, sh, dw, dh; bool keyed; } cases[] = {
      {3, 2, 7, 5, false}, {7, 5, 3, 2, false}, {13, 4, 5, 9, true}, {4, 9, 4, 3, false}, {4, 3, 4, 8, true}};
  for (const Case& c : cases) {
    // The sampled rectangle starts at (1, 1) inside a one-pixel border. At these sizes x * 16 + y
    // + 1 differs for each pixel, so a read that is off by one row or column gives a wrong value.
    SurfacePtr src = Make(uint32_t(c.sw) + 2, uint32_t(c.sh) + 2, [](int x, int y) { return uint32_t(x * 16 + y + 1); });
    // Unkeyed cases must copy this pixel like any other. In the 4x3 to 4x8 case it is column 1,
    // row 0 of the sampled rectangle, and since j * 3 / 8 is 0 for j = 0 to 2, three target pixels
    // must stay untouched.
    Px(src.get(), 2, 1) = 0xFF00FF;  // the key, where a keyed case must leave the target
    SurfacePtr dst = Solid(uint32_t(c.dw) + 3, uint32_t(c.dh) + 3, 0x123456);
    if (c.keyed) SurfaceSetColorKey(src.get(), 0xFF00FF, 0xFF00FF);
    const Rect d{1, 2, 1 + c.dw, 2 + c.dh}, s{1, 1, 1 + c.sw, 1 + c.sh};
    ASSERT_EQ(SurfaceBlt(dst.get(), &d, src.get(), &s, c.keyed ? BltFlags::KeySrc : 0), DD_OK);
    for (int j = 0; j < c.dh; ++j)
      for (int i = 0; i < c.dw; ++i) {
        // Multiplying before dividing gives the exact quotient rounded down for each pixel, with
        // no step whose error adds up. Shrinking 7 columns to 3 takes columns 0, 7 / 3 = 2 and 14
        // / 3 = 4.
        const uint32_t want = Px(src.get(), 1 + i * c.sw / c.dw, 1 + j * c.sh / c.dh);
        const uint32_t got = Px(dst.get(), 1 + i, 2 + j);
        EXPECT_EQ(got, c.keyed && want == 0xFF00FF ? 0x123456u : want)
            << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh << " at " << i << "," << j;
      }
    EXPECT_EQ(Px(dst.get(), 0, 0), 0x123456u);  // nothing outside the rectangle
  }
}

TEST(BlitKeyed, SkipsTheKeyKeepsItOnTheSourceAndALaterKeyReplacesIt) {
  const uint32_t A = 0xFF00FF, B = 0x00FF00, back = 0x202020;
  auto src = Make(4, 2, [&](int x, int) { return x % 2 ? B : A; });
  auto dst = Solid(640, 480, back);
  // Sizes 0 stand for the whole source here too.
  BlitKeyed(dst.get(), 10, 10, 0, 0, src.get(), 0, 0, 0, 0, A);
  for (int y = 10; y < 12; ++y)
    for (int x = 10; x < 14; ++x) EXPECT_EQ(Px(dst.get(), x, y), (x - 10) % 2 ? B : back);
  EXPECT_EQ(Px(dst.get(), 14, 10), back);
  EXPECT_EQ(Px(dst.get(), 10, 12), back);
  // The key outlives the call as a property of the source surface, a range whose two ends are
  // equal.
  EXPECT_TRUE(src->hasColorKey);
  EXPECT_EQ(src->colorKeyLow, A);
  EXPECT_EQ(src->colorKeyHigh, A);

  // With B as the key the odd columns are skipped and the even ones drawn. Had A stayed a key as
  // well, nothing would be drawn at all.
  BlitKeyed(dst.get(), 10, 20, 4, 2, src.get(), 0, 0, 4, 2, B);
  EXPECT_EQ(src->colorKeyLow, B);
  for (int x = 10; x < 14; ++x) EXPECT_EQ(Px(dst.get(), x, 20), (x - 10) % 2 ? back : A);
}

// x and y are the point passed to TileSurface. The first tile's corner is at or before the
// screen's corner, so no strip at the left or top stays bare.
struct TileCase {
  int32_t x, y;
  int32_t firstColumn, firstRow;  // top-left corner of the first tile
};

TEST(TileSurface, CoversTheScreenOnAGridThroughThePoint) {
  auto tile = Make(256, 256, Coord);
  // A positive coordinate steps back by one tile, 10 - 256 = -246, while 0 and -5 already serve as
  // the first corner.
  const TileCase cases[] = {{0, 0, 0, 0}, {10, 0, -246, 0}, {-5, 0, -5, 0}, {0, 10, 0, -246}, {-5, -5, -5, -5}};
  for (const TileCase& c : cases) {
    auto dst = Solid(640, 480, 0xDEAD00);
    TileSurface(dst.get(), c.x, c.y, tile.get());
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        // The first corner is never positive in these cases, so both differences are non-negative
        // and % gives the offset in the tile. With a first column of -246, screen column 0 shows
        // tile column 246.
        const int tx = (x - c.firstColumn) % 256, ty = (y - c.firstRow) % 256;
        ASSERT_EQ(Px(dst.get(), x, y), Coord(tx, ty)) << "x=" << c.x << " y=" << c.y << " at " << x << "," << y;
      }
  }
}

TEST(FillRect, FillsItsRectangleAndAnEmptyOneNothing) {
  auto s = Solid(640, 480, 0x112233);
  FillRect(s.get(), 10, 20, 30, 25, 0xABCDEF);
  for (int y = 18; y < 27; ++y)
    for (int x = 8; x < 32; ++x)
      EXPECT_EQ(Px(s.get(), x, y), (x >= 10 && x < 30 && y >= 20 && y < 25) ? 0xABCDEFu : 0x112233u);

  // Taken after the fill above, so the surface holds two colours and a stray write by any of the
  // four empty or inverted rectangles shows.
  const auto before = Snapshot(s.get());
  FillRect(s.get(), 10, 420, 640, 420, 0);  // bottom not below top
  FillRect(s.get(), 10, 430, 640, 425, 0);
  FillRect(s.get(), 50, 0, 50, 60, 0);      // right not right of left
  FillRect(s.get(), 60, 0, 40, 60, 0);
  EXPECT_EQ(Snapshot(s.get()), before);

  ClearSurface(s.get());
  for (uint32_t p : Snapshot(s.get())) ASSERT_EQ(p, 0u);
}

// ---------------------------------------------------------------- blends

enum class Op { Alpha, AlphaKeyed, AlphaScaled, AlphaScaledKeyed };

// Gives the four blends one signature. The scaled forms get zero sizes, which stand for the whole
// source at its own size, so all four must draw the same picture. The default key has byte X set
// to 255, so it matches no source pixel whose byte X is 0.
void RunOp(Op op, Surface* dst, int32_t x, int32_t y, Surface* src, int32_t alpha, uint32_t key = 0xFFFFFFFF) {
  switch (op) {
    case Op::Alpha: return BlendAlpha(dst, x, y, src, alpha);
    case Op::AlphaKeyed: return BlendAlphaKeyed(dst, x, y, src, alpha, key);
    case Op::AlphaScaled: return BlendAlphaScaled(dst, x, y, 0, 0, src, 0, 0, 0, 0, alpha);
    case Op::AlphaScaledKeyed: return BlendAlphaScaledKeyed(dst, x, y, 0, 0, src, 0, 0, 0, 0, alpha, key);
  }
}

TEST(Blend, ConstantAlphaRuleInAllFourForms) {
  struct Case {
    int32_t alpha;
    uint8_t s, t, want;
  };
  // (s * alpha + t * (255 - alpha)) >> 8: alpha 255 does not copy, alpha 0 does not keep.
  const Case cases[] = {{255, 255, 0, 254}, {255, 200, 17, 199}, {0, 0, 255, 254}, {0, 99, 100, 99},
                        {128, 200, 100, 149}, {64, 255, 255, 254}, {1, 0, 0, 0}};
  for (Op op : {Op::Alpha, Op::AlphaKeyed, Op::AlphaScaled, Op::AlphaScaledKeyed}) {
    for (const Case& c : cases) {
      // Each colour byte on its own, so a fault that mixes bytes shows.
      const uint32_t s = uint32_t(c.s) << 16 | uint32_t(c.t) << 8 | 0x40;
      // Red blends s onto t, green swaps the two roles, and blue blends 0x40 onto 0xC0. For {255,
      // 200, 17} red gives 200 * 255 >> 8 = 199, green 17 * 255 >> 8 = 16 and blue 64 * 255 >> 8 =
      // 63.
      const uint32_t t = uint32_t(c.t) << 16 | uint32_t(c.s) << 8 | 0xC0;
      auto src = Solid(3, 2, s);
      auto dst = Solid(640, 480, t);
      RunOp(op, dst.get(), 1, 1, src.get(), c.alpha);
      const uint32_t got = Px(dst.get(), 2, 2);
      const uint32_t green = (uint32_t(c.t) * uint32_t(c.alpha) + uint32_t(c.s) * uint32_t(255 - c.alpha)) >> 8;
      const uint32_t blue = (0x40u * uint32_t(c.alpha) + 0xC0u * uint32_t(255 - c.alpha)) >> 8;
      EXPECT_EQ(Byte(got, 2), c.want) << "op " << int(op) << " alpha " << c.alpha;
      EXPECT_EQ(Byte(got, 1), green) << "op " << int(op) << " alpha " << c.alpha;
      EXPECT_EQ(Byte(got, 0), blue) << "op " << int(op) << " alpha " << c.alpha;
      // The 3x2 picture at (1, 1) covers columns 1 to 3 and rows 1 to 2, so these three pixels
      // touch it on the left, right and bottom.
      EXPECT_EQ(Px(dst.get(), 0, 1), t);  // outside the picture
      EXPECT_EQ(Px(dst.get(), 4, 1), t);
      EXPECT_EQ(Px(dst.get(), 1, 3), t);
    }
  }
}

TEST(Blend, KeysMatchTheWholeWordSoByteXAloneMakesADifference) {
  const uint32_t key = 0x00FF00FF;
  // Column 0: the key; column 1: the key with byte X set; column 2: another colour.
  const uint32_t row[3] = {key, 0x01FF00FF, 0x000000FF};
  auto src = Make(3, 1, [&](int x, int) { return row[x]; });
  for (Op op : {Op::AlphaKeyed, Op::AlphaScaledKeyed}) {
    auto dst = Solid(640, 480, 0x00102030);
    if (op == Op::AlphaKeyed) BlendAlphaKeyed(dst.get(), 0, 0, src.get(), 128, key);
    else BlendAlphaScaledKeyed(dst.get(), 0, 0, 3, 1, src.get(), 0, 0, 3, 1, 128, key);
    EXPECT_EQ(Px(dst.get(), 0, 0), 0x00102030u) << int(op);
    // Red is (255 * 128 + 16 * 127) >> 8 = 135, green 32 * 127 >> 8 = 15 and blue (255 * 128 + 48
    // * 127) >> 8 = 151. A comparison of the colour bytes alone would have skipped this pixel.
    EXPECT_EQ(Px(dst.get(), 1, 0), 0x00870F97u) << int(op);  // blended, X of the destination kept
    EXPECT_EQ(Px(dst.get(), 2, 0), 0x00070F97u) << int(op);
  }
}

TEST(Blend, UnscaledBlendsClipTheSourceWithTheDestination) {
  // Green carries the column and blue the row. Both start at 2, so a drawn pixel is still above 0
  // after losing 1 in the blend.
  auto src = Make(20, 10, [](int x, int y) { return uint32_t(2 + 2 * x) << 8 | uint32_t(2 + 2 * y); });
  auto dst = Solid(640, 480, 0);
  BlendAlpha(dst.get(), -5, -3, src.get(), 255);  // on black: each byte v becomes v - 1
  // Cutting 5 columns and 3 rows puts source pixel (5, 3) in the corner. What remains is 15 by 7
  // pixels, which ends at source pixel (19, 9).
  EXPECT_EQ(Px(dst.get(), 0, 0), uint32_t(2 + 2 * 5 - 1) << 8 | uint32_t(2 + 2 * 3 - 1));
  EXPECT_EQ(Px(dst.get(), 14, 6), uint32_t(2 + 2 * 19 - 1) << 8 | uint32_t(2 + 2 * 9 - 1));
  EXPECT_EQ(Px(dst.get(), 15, 0), 0u);
  EXPECT_EQ(Px(dst.get(), 0, 7), 0u);

  auto dst2 = Solid(640, 480, 0);
  BlendAlpha(dst2.get(), 630, 475, src.get(), 255);
  EXPECT_EQ(Px(dst2.get(), 639, 479), uint32_t(2 + 2 * 9 - 1) << 8 | uint32_t(2 + 2 * 4 - 1));
}

TEST(Blend, SourceAlphaUsesEachPixelsOwnAlpha) {
  const uint32_t row[3] = {0x00FFFFFF, 0xFFC86432, 0x80FF0000};
  auto src = Make(3, 1, [&](int x, int) { return row[x]; });
  // The target's byte X, 0x5A, differs from all three source alphas, so an alpha copied into the
  // result would show.
  auto dst = Solid(640, 480, 0x5A102030);
  BlendSourceAlpha(dst.get(), 0, 0, src.get());
  EXPECT_EQ(Px(dst.get(), 0, 0), 0x5A102030u);  // alpha 0: untouched
  EXPECT_EQ(Px(dst.get(), 1, 0), 0x5AC76331u);  // alpha 255: s * 255 >> 8
  // alpha 128: red (255*128 + 16*127) >> 8 = 135, green 32*127 >> 8 = 15, blue 48*127 >> 8 = 23.
  EXPECT_EQ(Px(dst.get(), 2, 0), 0x5A870F17u);
}

// Column c of a source picture, in two bytes that each survive a blend at alpha 255 onto
// black (v becomes v - 1 for v >= 1) and never come out black.
uint32_t ColumnCode(int c) { return uint32_t(c / 254 + 2) << 8 | uint32_t(c % 254 + 2); }
// Undoes ColumnCode after such a blend, not on a raw source pixel. Column 638 is coded as 4 and
// 132, blends to 3 and 131, and decodes as (3 - 1) * 254 + 131 - 1 = 638. Undrawn black decodes to
// -255, which no column can give.
int ColumnDecode(uint32_t p) { return (int(Byte(p, 1)) - 1) * 254 + int(Byte(p, 0)) - 1; }

TEST(BlendAlphaScaled, SamplesInEightEightFixedPoint) {
  auto wide = Make(640, 2, [](int x, int) { return ColumnCode(x); });
  auto dst = Solid(640, 480, 0);
  // 640 -> 320: stepX = 639 * 256 / 319 = 512, columns 0, 2, ... 638.
  BlendAlphaScaled(dst.get(), 0, 0, 320, 2, wide.get(), 0, 0, 640, 2, 255);
  for (int i = 0; i < 320; ++i) ASSERT_EQ(ColumnDecode(Px(dst.get(), i, 0)), 2 * i) << i;
  EXPECT_EQ(ColumnDecode(Px(dst.get(), 319, 1)), 638);
  EXPECT_EQ(Px(dst.get(), 320, 0), 0u);

  // 320 -> 640: stepX = 319 * 256 / 639 = 127; the last column samples 639 * 127 >> 8 = 317.
  auto narrow = Make(320, 2, [](int x, int) { return ColumnCode(x); });
  auto dst2 = Solid(640, 480, 0);
  BlendAlphaScaled(dst2.get(), 0, 10, 640, 2, narrow.get(), 0, 0, 320, 2, 255);
  // The step is rounded down once, from 127.8 to 127, and then multiplied by i. The loss grows
  // along the row, so source columns 318 and 319 are not drawn. Dividing afresh for each pixel
  // would give other columns.
  for (int i = 0; i < 640; ++i) ASSERT_EQ(ColumnDecode(Px(dst2.get(), i, 10)), (i * 127) >> 8) << i;
  EXPECT_EQ(ColumnDecode(Px(dst2.get(), 639, 11)), 317);

  // Rows follow the same rule: 4 source rows onto 7 (stepY = 3 * 256 / 6 = 128).
  auto tall = Make(1, 4, [](int, int y) { return ColumnCode(y); });
  auto dst3 = Solid(640, 480, 0);
  BlendAlphaScaled(dst3.get(), 0, 0, 1, 7, tall.get(), 0, 0, 1, 4, 255);
  for (int j = 0; j < 7; ++j) EXPECT_EQ(ColumnDecode(Px(dst3.get(), 0, j)), j / 2) << j;
}

TEST(BlendAlphaScaled, OnePixelWideOrHighDrawsOneColumnOrRowWithoutDividingByZero) {
  // Rows are 60 codes apart and only 50 columns wide, so each source pixel has a code of its own
  // and the decoded number tells both its column and its row.
  auto src = Make(50, 10, [](int x, int y) { return ColumnCode(x + 60 * y); });
  for (Op op : {Op::AlphaScaled, Op::AlphaScaledKeyed}) {
    auto blend = [&](Surface* d, int32_t dx, int32_t dy, int32_t dw, int32_t dh) {
      if (op == Op::AlphaScaled) BlendAlphaScaled(d, dx, dy, dw, dh, src.get(), 0, 0, 50, 10, 255);
      else BlendAlphaScaledKeyed(d, dx, dy, dw, dh, src.get(), 0, 0, 50, 10, 255, 0xFFFFFFFF);
    };
    // Clipped to the screen's last column: one column, from the clipped source (column 0).
    auto dst = Solid(640, 480, 0);
    // Of 100 target columns 99 are cut, which takes 99 * 50 / 100 = 49 of the 50 source columns.
    // Both widths are then 1, and the step's divisor, width - 1, is 0.
    blend(dst.get(), 639, 0, 100, 10);
    for (int y = 0; y < 10; ++y) EXPECT_EQ(ColumnDecode(Px(dst.get(), 639, y)), 60 * y) << y;
    EXPECT_EQ(Px(dst.get(), 638, 0), 0u);
    EXPECT_EQ(Px(dst.get(), 639, 10), 0u);

    // A destination one pixel wide from the start, and one pixel high.
    auto dst2 = Solid(640, 480, 0);
    blend(dst2.get(), 10, 10, 1, 5);
    blend(dst2.get(), 100, 100, 20, 1);
    // Counting over the whole surface also catches stray pixels far from the two strips. It works
    // because no source pixel blends to black.
    int drawn = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) drawn += Px(dst2.get(), x, y) != 0;
    EXPECT_EQ(drawn, 5 + 20);
    for (int y = 10; y < 15; ++y) EXPECT_NE(Px(dst2.get(), 10, y), 0u);
    for (int x = 100; x < 120; ++x) EXPECT_NE(Px(dst2.get(), x, 100), 0u);
    EXPECT_EQ(ColumnDecode(Px(dst2.get(), 100, 100)), 0);
    // stepX = 49 * 256 / 19 = 660: the last column samples 19 * 660 >> 8 = 48.
    EXPECT_EQ(ColumnDecode(Px(dst2.get(), 119, 100)), 48);
  }
}

TEST(BlitFaded, ScalesEveryColourByteByLevelOver256) {
  struct Case {
    int32_t level;
    uint32_t want;
  };
  // There is no target term: 200 * 255 / 256 gives 199, 200 * 192 / 256 gives 150, and level 0
  // gives black.
  const Case cases[] = {{255, 199}, {128, 100}, {0, 0}, {256 / 2 + 64, 150}};
  auto src = Solid(4, 4, 0x7FC8C8C8);
  for (const Case& c : cases) {
    auto dst = Solid(640, 480, 0x33FFFFFF);  // what the destination held does not count
    BlitFaded(dst.get(), 0, 0, src.get(), c.level);
    EXPECT_EQ(Px(dst.get(), 3, 3), 0x33000000u | c.want << 16 | c.want << 8 | c.want) << c.level;
    EXPECT_EQ(Px(dst.get(), 4, 0), 0x33FFFFFFu);
  }
}

TEST(TintRect, MovesTowardTheColoursLowByteAndScalesEvenAtAmountZero) {
  auto s = Solid(640, 480, 0x00FF6400);
  // The rule is (v * (255 - amount) + grey * amount) >> 8. At amount 0 that is v * 255 >> 8, so a
  // tint that is fully faded out still darkens each non-zero byte by 1.
  TintRect(s.get(), 10, 10, 5, 3, 0, 0xFFFFFF);  // 255 -> 254, 100 -> 99, 0 -> 0
  EXPECT_EQ(Px(s.get(), 10, 10), 0x00FE6300u);
  EXPECT_EQ(Px(s.get(), 14, 12), 0x00FE6300u);
  EXPECT_EQ(Px(s.get(), 15, 10), 0x00FF6400u);
  EXPECT_EQ(Px(s.get(), 10, 13), 0x00FF6400u);
  EXPECT_EQ(Px(s.get(), 9, 10), 0x00FF6400u);

  // The ramp runs through all 256 byte values, showing that at amount 255 nothing of the old pixel
  // is left: 255 * 255 >> 8 = 254.
  auto w = Make(640, 480, [](int x, int) { return uint32_t(x & 255) * 0x010101u; });
  TintRect(w.get(), 0, 0, 640, 480, 255, 0xFFFFFF);  // every byte becomes 254
  for (uint32_t p : Snapshot(w.get())) ASSERT_EQ(p, 0x00FEFEFEu);

  // Only the low byte of the colour is the grey level: 0x000080 tints toward 128.
  auto g = Solid(640, 480, 0x00000000);
  // The grey level is 0x80, so each byte becomes 128 * 255 >> 8 = 127. The 0xFF in the colour's
  // green byte must have no effect.
  TintRect(g.get(), 0, 0, 1, 1, 255, 0x0000FF80);
  EXPECT_EQ(Px(g.get(), 0, 0), 0x007F7F7Fu);

  const auto before = Snapshot(s.get());
  TintRect(s.get(), 0, 0, 640, 0, 255, 0xFFFFFF);
  TintRect(s.get(), 0, 0, 640, -4, 255, 0xFFFFFF);
  EXPECT_EQ(Snapshot(s.get()), before);
}

TEST(DarkenScanlines, HalvesTwoRowsOfEveryFourOnTheBand) {
  auto s = Solid(640, 480, 0xA5FFC881);
  DarkenScanlines(s.get(), 0, 60, 640, 360);
  for (int y = 0; y < 480; ++y) {
    // Rows are counted from the top of the band, not of the screen. The last row, 419, is 359 rows
    // down, and 359 % 4 = 3 leaves it bright, while row 418 gives 2 and is halved.
    const bool dark = y >= 60 && y < 420 && ((y - 60) % 4 == 1 || (y - 60) % 4 == 2);
    for (int x : {0, 321, 639}) ASSERT_EQ(Px(s.get(), x, y), dark ? 0xA57F6440u : 0xA5FFC881u) << "row " << y;
  }
  EXPECT_EQ(Px(s.get(), 0, 61), 0xA57F6440u);
  EXPECT_EQ(Px(s.get(), 0, 418), 0xA57F6440u);
  EXPECT_EQ(Px(s.get(), 0, 419), 0xA5FFC881u);

  // Only the columns of the rectangle.
  auto n = Solid(640, 480, 0x00808080);
  DarkenScanlines(n.get(), 100, 0, 10, 4);
  EXPECT_EQ(Px(n.get(), 99, 1), 0x00808080u);
  EXPECT_EQ(Px(n.get(), 100, 1), 0x00404040u);
  EXPECT_EQ(Px(n.get(), 109, 2), 0x00404040u);
  EXPECT_EQ(Px(n.get(), 110, 2), 0x00808080u);
  EXPECT_EQ(Px(n.get(), 100, 3), 0x00808080u);
}

TEST(Blend, ByteXOfTheDestinationIsNeverWritten) {
  // The keyed forms get key 0, which no source pixel equals because byte X is 0xC0 throughout, so
  // they draw the whole picture.
  const std::vector<std::pair<std::string, std::function<void(Surface*, Surface*)>>> ops = {
      {"BlendAlpha", [](Surface* d, Surface* s) { BlendAlpha(d, 3, 3, s, 200); }},
      {"BlendAlphaKeyed", [](Surface* d, Surface* s) { BlendAlphaKeyed(d, 3, 3, s, 200, 0); }},
      {"BlendAlphaScaled", [](Surface* d, Surface* s) { BlendAlphaScaled(d, 3, 3, 20, 9, s, 0, 0, 0, 0, 200); }},
      {"BlendAlphaScaledKeyed",
       [](Surface* d, Surface* s) { BlendAlphaScaledKeyed(d, 3, 3, 20, 9, s, 0, 0, 0, 0, 200, 0); }},
      {"BlendSourceAlpha", [](Surface* d, Surface* s) { BlendSourceAlpha(d, 3, 3, s); }},
      {"BlitFaded", [](Surface* d, Surface* s) { BlitFaded(d, 3, 3, s, 200); }},
      {"TintRect", [](Surface* d, Surface*) { TintRect(d, 0, 0, 640, 480, 100, 0xFFFFFF); }},
      {"DarkenScanlines", [](Surface* d, Surface*) { DarkenScanlines(d, 0, 0, 640, 480); }},
  };
  auto src = Make(8, 6, [](int x, int y) { return 0xC0000000u | uint32_t(x * 30) << 16 | uint32_t(y * 40); });
  for (const auto& [name, op] : ops) {
    // Byte X varies along rows and columns, so neither a constant nor the source's 0xC0 written
    // there could pass for the old value.
    auto dst = Make(640, 480, [](int x, int y) { return uint32_t((x + y) & 255) << 24 | 0x00406080u; });
    op(dst.get(), src.get());
    bool changed = false;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint32_t p = Px(dst.get(), x, y);
        ASSERT_EQ(p >> 24, uint32_t((x + y) & 255)) << name << " at " << x << "," << y;
        // Compares the colour bytes alone. Without this, an operation that drew nothing would pass
        // the byte X check.
        changed |= (p & 0xFFFFFF) != 0x406080u;
      }
    EXPECT_TRUE(changed) << name << " drew nothing";
  }
}

TEST(Blend, ASurfaceThatCannotBeLockedDrawsNothingAndUnlocksTheOther) {
  auto src = Solid(8, 8, 0x00FFFFFF);
  auto dst = Solid(640, 480, 0x00102030);
  uint8_t* bits = nullptr;
  SurfaceDesc desc;
  // With the target held, both blends must give up without drawing. The source must not stay
  // locked after that, or the blend that follows the unlock would fail too.
  ASSERT_EQ(SurfaceLock(dst.get(), &desc, &bits), DD_OK);  // someone else holds it
  BlendAlpha(dst.get(), 0, 0, src.get(), 128);
  BlendAlphaScaled(dst.get(), 0, 0, 16, 16, src.get(), 0, 0, 0, 0, 128);
  EXPECT_FALSE(src->locked);
  SurfaceUnlock(dst.get());
  EXPECT_EQ(Px(dst.get(), 0, 0), 0x00102030u);
  BlendAlpha(dst.get(), 0, 0, src.get(), 128);
  EXPECT_NE(Px(dst.get(), 0, 0), 0x00102030u);
  EXPECT_FALSE(src->locked);
  EXPECT_FALSE(dst->locked);
}

// ---------------------------------------------------------------- the scenes' shared forms

// The generator state whose next call returns `value` (with the low 16 bits of the new
// state zero): state' = state * 214013 + 2531011 solved for state.
uint32_t StateBefore(uint32_t value) {
  // An odd number times itself is 1 modulo 8, so the multiplier is its own inverse in the lowest 3
  // bits. Each round doubles the correct bits, 6, 12, 24, 48, so five rounds are more than enough
  // for 32.
  uint32_t inverse = 214013u;  // Newton's iteration for the inverse of an odd number mod 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
  return ((value << 16) - 2531011u) * inverse;
}

TEST(SceneConventions, RandomSourceAndFlickerThreshold) {
  Show.SceneRandomState = 1;
  // From state 1 the new state is 214013 + 2531011 = 2745024, and its upper half, 2745024 >> 16,
  // is 41.
  EXPECT_EQ(SceneRandom(), 41);
  EXPECT_EQ(SceneRandom(), 18467);
  EXPECT_EQ(SceneRandom(), 6334);
  // StateBefore picks the exact value FlickerOn draws, which pins the threshold from both sides:
  // 16000 is still off and 16001 is on.
  Show.SceneRandomState = StateBefore(16000);
  EXPECT_FALSE(FlickerOn());
  Show.SceneRandomState = StateBefore(16001);
  EXPECT_TRUE(FlickerOn());
  Show.SceneRandomState = StateBefore(0x7FFF);
  EXPECT_EQ(SceneRandom(), 32767);
  Show.SceneRandomState = 1;
}

TEST(SceneConventions, HandOffsAndTheWhiteFlash) {
  auto work = Solid(640, 480, 0x00C8C8C8);  // 200 in every colour byte
  auto back = Solid(640, 480, 0x00FFFFFF);
  // Show borrows these surfaces while work and back own them. The pointers must be cleared before
  // the test ends, or Show would keep pointing at released surfaces.
  Show.WorkBuffer = work.get();
  Show.BackBuffer = back.get();
  struct Case {
    const char* what;
    std::function<void()> handOff;
    uint32_t t, d, want;  // want: the colour byte that reaches BackBuffer
  };
  // The fade-out begins after duration - 500. At exactly 1000 of 1500 ms it is still a plain copy
  // giving 200, where a fade at level 255 would give 199. At 1400 the level is 255 - 255 * 400 /
  // 500 = 51, and 200 * 51 / 256 gives 39.
  const Case cases[] = {
      {"fade-in early: level 255*10/500 = 5", [] { HandOffFadeIn(500); }, 10, 3000, 200 * 5 / 256},
      {"fade-in last moment: level 254", [] { HandOffFadeIn(500); }, 499, 3000, 200 * 254 / 256},
      {"fade-in over: plain copy", [] { HandOffFadeIn(500); }, 500, 3000, 200},
      {"fade-out not yet", [] { HandOffFadeOut(500); }, 1000, 1500, 200},
      {"fade-out: level 255 - 204", [] { HandOffFadeOut(500); }, 1400, 1500, 200 * 51 / 256},
      {"fade-out at the end: level 1", [] { HandOffFadeOut(500); }, 1499, 1500, 0},
      {"plain", [] { HandOffPlain(); }, 0, 1, 200},
  };
  for (const Case& c : cases) {
    // Back to white before each case, so a hand-off that draws nothing cannot pass on the pixels
    // left by the one before.
    for (uint32_t y = 0; y < 480; ++y) std::fill_n(SurfaceRow(back.get(), y), 640, 0x00FFFFFFu);
    Show.SceneElapsedMs = c.t;
    Show.SceneDurationMs = c.d;
    c.handOff();
    EXPECT_EQ(Px(back.get(), 0, 0), c.want * 0x010101u) << c.what;
    EXPECT_EQ(Px(back.get(), 639, 479), c.want * 0x010101u) << c.what;
  }

  // White flash over 500 ms: at t = 100 the amount is 255 - 51 = 204.
  Show.SceneElapsedMs = 100;
  WhiteFlash(500);
  // The flash is drawn on the work buffer: (200 * 51 + 255 * 204) >> 8 = 243.
  EXPECT_EQ(Px(work.get(), 320, 240), ((200u * 51 + 255u * 204) >> 8) * 0x010101u);
  const uint32_t after = Px(work.get(), 0, 0);
  // Once the time is up the flash must not draw at all. Even a tint of amount 0 would show here,
  // turning 243 into 242.
  Show.SceneElapsedMs = 500;
  WhiteFlash(500);
  EXPECT_EQ(Px(work.get(), 0, 0), after);

  // Show is global, so the buffers and the scene's times are reset for whatever test runs next in
  // this process.
  Show.WorkBuffer = Show.BackBuffer = nullptr;
  Show.SceneElapsedMs = 0;
  Show.SceneDurationMs = uint32_t(SelfEnding);
}

}  // namespace
