// Crisp scaling: where the picture lands on screens and frames of many sizes, and what the
// software scaler puts there.
#include <gtest/gtest.h>

#include <vector>

#include "render/crisp_scale.h"

namespace {

TEST(CrispFit, PlacesTheFourByThreePictureAndItsWholeMultiple) {
  struct Case {
    int w, h;
    CrispFit want;
  } cases[] = {
      {640, 480, {0, 0, 640, 480, 1}},
      {1920, 1080, {240, 0, 1440, 1080, 2}},    // 1080p screen: 2x, then 1.125x smooth
      {1300, 1000, {0, 12, 1300, 975, 2}},     // a tall window: bars above and below
      {1920, 1440, {0, 0, 1920, 1440, 3}},     // exactly 3x
      {2880, 2160, {0, 0, 2880, 2160, 4}},     // 4x, then 1.125x
      {3840, 2160, {480, 0, 2880, 2160, 4}},
      {320, 240, {0, 0, 320, 240, 1}},         // smaller than the show: never below 1
      {641, 481, {0, 0, 641, 480, 1}},         // the odd pixel goes to the bottom bar
  };
  for (const Case& c : cases) {
    const CrispFit f = FitCrisp(640, 480, c.w, c.h);
    EXPECT_EQ(f.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(f.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(f.w, c.want.w) << c.w << "x" << c.h;
    EXPECT_EQ(f.h, c.want.h) << c.w << "x" << c.h;
    EXPECT_EQ(f.multiple, c.want.multiple) << c.w << "x" << c.h;
  }
}

TEST(CrispFit, ParsesTheThreeModesOnly) {
  ScalingMode m = ScalingMode::Linear;
  EXPECT_TRUE(ParseScalingMode("sharp", &m));
  EXPECT_EQ(m, ScalingMode::Sharp);
  EXPECT_TRUE(ParseScalingMode("nearest", &m));
  EXPECT_EQ(m, ScalingMode::Nearest);
  EXPECT_TRUE(ParseScalingMode("linear", &m));
  EXPECT_EQ(m, ScalingMode::Linear);
  EXPECT_FALSE(ParseScalingMode("Sharp", &m));
  EXPECT_FALSE(ParseScalingMode("", &m));
  EXPECT_FALSE(ParseScalingMode(nullptr, &m));
}

// A 8x6 picture of distinct colours with the X byte set, as the alpha pictures leave it.
std::vector<uint32_t> Checker() {
  std::vector<uint32_t> p(8 * 6);
  for (int i = 0; i < 48; ++i) p[size_t(i)] = 0xAB000000u | uint32_t(i * 5) << 16 | uint32_t(255 - i * 5) << 8 | uint32_t(i * 3);
  return p;
}

TEST(CrispScaler, WholeMultiplesAreExactBlocksInBlackBars) {
  const std::vector<uint32_t> src = Checker();
  for (ScalingMode mode : {ScalingMode::Sharp, ScalingMode::Nearest}) {
    // 32x18: the picture is 24x18 (3x) with 4 black columns either side.
    CrispScaler s(8, 6, 32, 18, mode);
    std::vector<uint32_t> out(32 * 18, 0x123456);
    s.Scale(src.data(), 8, out.data());
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 32; ++x) {
        const uint32_t want = x < 4 || x >= 28 ? 0 : src[size_t(y / 3) * 8 + (x - 4) / 3] & 0xFFFFFF;
        ASSERT_EQ(out[size_t(y) * 32 + x], want) << x << "," << y;
      }
  }
}

TEST(CrispScaler, SharpBlendsOnlyAcrossTheBlocksOfTheWholeMultiple) {
  // 8x6 into 18x13.5 → 18x13: 2x blocks, then 16→18 smooth. Every output pixel lies between the
  // two source pixels it blends, and a flat picture stays flat (no ringing, no darkened edges).
  std::vector<uint32_t> flat(48, 0x00C08040);
  CrispScaler s(8, 6, 18, 14, ScalingMode::Sharp);
  std::vector<uint32_t> out(18 * 14);
  s.Scale(flat.data(), 8, out.data());
  const CrispFit& f = s.Fit();
  EXPECT_EQ(f.multiple, 2);
  for (int y = f.y; y < f.y + f.h; ++y)
    for (int x = f.x; x < f.x + f.w; ++x) ASSERT_EQ(out[size_t(y) * 18 + x], 0x00C08040u);
  // Two columns, black and white: the 2x step keeps a hard edge, the 1.125x step softens only
  // the one or two pixels at it, so the rest are pure black or white (plain linear smears more).
  std::vector<uint32_t> edge(8 * 6);
  for (int i = 0; i < 48; ++i) edge[size_t(i)] = (i % 8) < 4 ? 0 : 0xFFFFFF;
  auto mixed = [&](ScalingMode mode) {
    CrispScaler g(8, 6, 36, 27, mode);  // 4x, then 32→36
    std::vector<uint32_t> o(36 * 27);
    g.Scale(edge.data(), 8, o.data());
    int n = 0;
    for (int x = 0; x < 36; ++x) n += o[size_t(13) * 36 + x] != 0 && o[size_t(13) * 36 + x] != 0xFFFFFF;
    return n;
  };
  EXPECT_LE(mixed(ScalingMode::Sharp), 2);
  EXPECT_GE(mixed(ScalingMode::Linear), 4);
  EXPECT_EQ(mixed(ScalingMode::Nearest), 0);
}

TEST(CrispScaler, ThePictureAloneIsTheRectangleOfTheWholeFrame) {
  // For each rule, at a size with bars and a smooth step: ScalePicture gives exactly the
  // picture's rectangle of Scale, rows packed, and swapping the colour bytes' order before
  // (RGBA in memory, as a page has them) swaps them after.
  const std::vector<uint32_t> src = Checker();
  std::vector<uint32_t> swapped(src.size());
  auto swap = [](uint32_t p) { return (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF); };
  for (size_t i = 0; i < src.size(); ++i) swapped[i] = 0xFF000000u | swap(src[i]);
  for (ScalingMode mode : {ScalingMode::Sharp, ScalingMode::Nearest, ScalingMode::Linear}) {
    CrispScaler s(8, 6, 39, 25, mode);  // 33x25 at (3,0): 4x blocks, then a smooth step
    const CrispFit f = s.Fit();
    std::vector<uint32_t> whole(39 * 25), picture(size_t(f.w) * f.h), other(size_t(f.w) * f.h);
    s.Scale(src.data(), 8, whole.data());
    s.ScalePicture(src.data(), 8, picture.data());
    s.ScalePicture(swapped.data(), 8, other.data());
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        const uint32_t want = whole[size_t(f.y + y) * 39 + f.x + x];
        ASSERT_EQ(picture[size_t(y) * f.w + x], want) << int(mode) << " " << x << "," << y;
        ASSERT_EQ(other[size_t(y) * f.w + x], swap(want)) << int(mode) << " " << x << "," << y;
      }
  }
}

}  // namespace
