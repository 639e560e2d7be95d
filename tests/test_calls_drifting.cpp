// test_calls_drifting.cpp — what the drifting-backdrop, shaking-figure and rising-overlay acts
// draw, call by call, at the moments where their formulas change.
#include <array>

#include "tests/support/calls_expect.h"

namespace {

using Lines = std::vector<std::string>;

class DriftingCalls : public ::testing::Test {
 protected:
  SceneHarness harness;
};

TEST_F(DriftingCalls, SetUpAndTearDownStepsLoadAndReleaseTheirPictures) {
  ExpectSetUp(harness, 49, {54, 55, 56, 57, 58, 147, 148, 149});
  ExpectTearDown(harness, 51, {54, 55, 56, 57, 58, 147, 148, 149});
  ExpectSetUp(harness, 52, {109, 121, 105, 141, 142, 143});
  ExpectTearDown(harness, 54, {109, 121, 105, 141, 142, 143});
  ExpectSetUp(harness, 55, {106, 107});
  ExpectTearDown(harness, 57, {106, 107});
  // Tearing down again finds null handles and still ends itself.
  ExpectTearDown(harness, 57, {106, 107});
}

// Entry 50 with the generator at CallTestSeed: captions take (jy, jx) = (0, 1), (1, 0), (0, 1)
// from 68, 6151 | 18175, 22398 | 3382, 14369; the panels' alphas come from 3609, 5940, 27982.
struct Case050 {
  uint32_t t;
  int sx, sy;
  std::array<int, 3> panels;  // at y = 60, 180, 300
  std::array<int, 3> alphas;
  int flash;  // TintRect amount, or -1 for none
};

Lines Expected050(const Case050& c) {
  Lines lines = {
      "ClearSurface(Work)",
      L("BlitScaled(Work,0,95,640,325,P57,%d,%d,640,325)", c.sx, c.sy),
      "BlitKeyed(Work,0,60,640,360,P58,0,0,640,360,0xff00ff)",
      "BlitKeyed(Work,391,129,137,53,P55,0,0,137,53,0xffffff)",
      "BlitKeyed(Work,364,249,95,42,P56,0,0,95,42,0xffffff)",
      "BlitKeyed(Work,225,318,197,58,P54,0,0,197,58,0xffffff)",
  };
  for (int i = 0; i < 3; ++i)
    lines.push_back(
        L("BlendAlphaKeyed(Work,281,%d,P%d,%d,0x0)", 60 + 120 * i, c.panels[i], c.alphas[i]));
  if (c.flash >= 0) lines.push_back(WhiteFlashLine(c.flash));
  lines.push_back(PlainHandOff());
  return lines;
}

TEST_F(DriftingCalls, Entry50BackdropWindowPanelCycleAndFlash) {
  // p = t mod 240: above 160 the first rotation at alpha 5..9, 81..160 the second, up to 80
  // the third at alpha 5..14. The window's x snaps to 20 at t = 400k, its y to 0 at 300k.
  const Case050 cases[] = {
      {80, 24, 5, {149, 147, 148}, {14, 5, 7}, 235},     // p = 80: last row
      {400, 20, 6, {148, 149, 147}, {9, 5, 7}, 153},     // p = 160: middle row, x snaps back
      {999, 29, 6, {149, 147, 148}, {14, 5, 7}, 1},      // last flash frame
      {1000, 30, 6, {149, 147, 148}, {14, 5, 7}, -1},    // flash over
      {1121, 36, 14, {147, 148, 149}, {9, 5, 7}, -1},    // p = 161: first row
      {1200, 20, 0, {149, 147, 148}, {14, 5, 7}, -1},    // both snaps at once
  };
  harness.LoadActOf(50);
  for (const Case050& c : cases) {
    EXPECT_EQ(RecordFrame(harness, 50, c.t), Expected050(c)) << "t = " << c.t;
    EXPECT_EQ(Show.SceneRandomState, StateAfterDraws(CallTestSeed, 9)) << "t = " << c.t;
  }
}

// Entry 53 with the generator at CallTestSeed: strip alpha 10 + 68 mod 10 = 18 and
// y = 265 + 6151 mod 5 = 266; the shake draws x first: jx = 18175 mod 6 = 1, jy = 22398 mod 6 = 0.
Lines Expected053(int strip) {
  return {
      "ClearSurface(Work)",
      "BlitScaled(Work,0,60,640,360,P105,0,0,640,360)",
      L("BlendAlphaKeyed(Work,0,266,P%d,18,0x0)", strip),
      "BlitKeyed(Work,28,67,110,322,P121,0,0,110,322,0xffffff)",
      "BlitKeyed(Work,32,65,110,322,P109,0,0,110,322,0xffffff)",
      PlainHandOff(),
  };
}

TEST_F(DriftingCalls, Entry53StripCycleAndTwinShake) {
  const struct {
    uint32_t t;
    int strip;
  } cases[] = {{80, 143}, {81, 142}, {160, 142}, {161, 141}, {2899, 143}};
  harness.LoadActOf(53);
  for (const auto& c : cases) {
    EXPECT_EQ(RecordFrame(harness, 53, c.t), Expected053(c.strip)) << "t = " << c.t;
    EXPECT_EQ(Show.SceneRandomState, StateAfterDraws(CallTestSeed, 4)) << "t = " << c.t;
  }
}

TEST_F(DriftingCalls, Entry56RisingPictureBarsAndFlash) {
  const struct {
    uint32_t t;
    int y;
    int flash;
  } cases[] = {{0, 60, 255}, {499, 39, 1}, {500, 38, -1}, {5449, -179, -1}};
  harness.LoadActOf(56);
  for (const auto& c : cases) {
    Lines expected = {
        "BlitScaled(Work,0,0,640,480,P106,0,0,640,480)",
        L("BlendAlpha(Work,0,%d,P107,200)", c.y),
        L("BlendAlphaKeyed(Work,10,%d,P107,150,0xcea958)", c.y + 300),
        "FillRect(Work,0,0,377,60,0x0)",
        "FillRect(Work,0,420,377,480,0x0)",
    };
    if (c.flash >= 0) expected.push_back(WhiteFlashLine(c.flash));
    expected.push_back(PlainHandOff());
    EXPECT_EQ(RecordFrame(harness, 56, c.t), expected) << "t = " << c.t;
    EXPECT_EQ(Show.SceneRandomState, CallTestSeed) << "t = " << c.t;
  }
}

}  // namespace
