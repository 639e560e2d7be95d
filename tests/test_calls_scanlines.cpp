// test_calls_scanlines.cpp — what the trembling-caption and scanline-panorama acts draw, call
// by call, around their fades and panel phases.
#include <array>

#include "tests/support/calls_expect.h"

namespace {

using Lines = std::vector<std::string>;

class ScanlinesCalls : public ::testing::Test {
 protected:
  SceneHarness harness;
};

TEST_F(ScanlinesCalls, SetUpAndTearDownStepsLoadAndReleaseTheirPictures) {
  ExpectSetUp(harness, 58, {70, 71, 72, 73, 74, 110});
  ExpectTearDown(harness, 60, {70, 71, 72, 73, 74, 110});
  // Picture 118 is a TGA: ExpectSetUp checks it has the size of the table, which no other
  // decoder would give it.
  ExpectSetUp(harness, 61, {117, 118, 119, 144, 145, 146, 147, 148, 149});
  ExpectTearDown(harness, 63, {117, 118, 119, 144, 145, 146, 147, 148, 149});
}

// Entry 59 with the generator at CallTestSeed: the captions' (jy, jx), y drawn first, are
// (0, 1), (1, 0), (0, 1), (1, 0) from 68, 6151 | 18175, 22398 | 3382, 14369 | 3609, 5940.
Lines Expected059(int sx, int sy, int flash, const std::string& handOff) {
  Lines lines = {
      "ClearSurface(Work)",
      L("BlitScaled(Work,0,95,640,325,P73,%d,%d,640,325)", sx, sy),
      "BlitKeyed(Work,0,60,640,360,P70,0,0,640,360,0xff00ff)",
      "BlitKeyed(Work,178,101,225,51,P71,0,0,225,51,0xffffff)",
      "BlitKeyed(Work,80,159,160,46,P74,0,0,160,46,0xffffff)",
      // 241 source columns squeezed into 214.
      "BlitKeyed(Work,214,215,214,53,P72,0,0,241,53,0xffffff)",
      "BlitKeyed(Work,432,283,134,64,P110,0,0,134,64,0xffffff)",
  };
  if (flash >= 0) lines.push_back(WhiteFlashLine(flash));
  lines.push_back(handOff);
  return lines;
}

TEST_F(ScanlinesCalls, Entry59WindowCaptionsFlashAndFadeOut) {
  const struct {
    uint32_t t;
    int sx, sy, flash;
    std::string handOff;
  } cases[] = {
      {499, 4, 13, 1, PlainHandOff()},      // last flash frame
      {500, 5, 13, -1, PlainHandOff()},     // flash over
      {1200, 0, 0, -1, PlainHandOff()},     // both snaps of the window
      {1350, 7, 10, -1, PlainHandOff()},    // d - 1500: not yet fading
      {1351, 7, 10, -1, FadedHandOff(255)}, // fading from 255
      {2849, 2, 9, -1, FadedHandOff(1)},    // last millisecond
  };
  harness.LoadActOf(59);
  for (const auto& c : cases) {
    EXPECT_EQ(RecordFrame(harness, 59, c.t), Expected059(c.sx, c.sy, c.flash, c.handOff))
        << "t = " << c.t;
    EXPECT_EQ(Show.SceneRandomState, StateAfterDraws(CallTestSeed, 8)) << "t = " << c.t;
  }
}

// The six panels at (0, 60), (0, 180), (0, 300), (281, 60), (281, 180), (281, 300).
constexpr std::array<int, 6> PanelsFirst = {144, 145, 146, 147, 148, 149};   // p > 160
constexpr std::array<int, 6> PanelsMiddle = {145, 146, 144, 148, 149, 147};  // 80 < p <= 160
constexpr std::array<int, 6> PanelsLast = {146, 144, 145, 149, 147, 148};    // p <= 80

// Entry 62 with the generator at CallTestSeed: the emblem's jy = 68 mod 4 = 0 is drawn before
// jx = 6151 mod 4 = 3; the panels' alphas come from 18175, 22398, 3382, 14369, 3609, 5940.
Lines Expected062(int x, const std::array<int, 6>& panels, const std::string& handOff) {
  Lines lines = {
      "ClearSurface(Work)",
      L("BlitScaled(Work,%d,60,808,360,P118,0,0,80,90)", x),
      "DarkenScanlines(Work,0,60,640,360)",
      "BlitKeyed(Work,0,82,640,338,P117,0,0,640,338,0xff00ff)",
      "BlitKeyed(Work,227,122,414,199,P119,0,0,414,199,0xff00ff)",
  };
  const int alphas[6] = {10, 13, 7, 14, 14, 5};
  for (int i = 0; i < 6; ++i)
    lines.push_back(L("BlendAlphaKeyed(Work,%d,%d,P%d,%d,0x0)", i < 3 ? 0 : 281,
                      60 + 120 * (i % 3), panels[i], alphas[i]));
  lines.push_back(handOff);
  return lines;
}

TEST_F(ScanlinesCalls, Entry62SlidePanelPhasesAndBothFades) {
  const struct {
    uint32_t t;
    int x;
    std::array<int, 6> panels;
    std::string handOff;
  } cases[] = {
      {0, 0, PanelsLast, FadedHandOff(0)},
      {80, -3, PanelsLast, FadedHandOff(40)},       // p = 80
      {160, -6, PanelsMiddle, FadedHandOff(81)},    // p = 160
      {161, -6, PanelsFirst, FadedHandOff(82)},     // p = 161
      {499, -20, PanelsLast, FadedHandOff(254)},    // last fade-in frame
      {500, -20, PanelsLast, PlainHandOff()},
      {3640, -147, PanelsLast, PlainHandOff()},     // d - 500: not yet fading
      {3641, -147, PanelsLast, FadedHandOff(255)},
      {4139, -167, PanelsLast, FadedHandOff(1)},    // right edge at 641: band still covered
  };
  harness.LoadActOf(62);
  for (const auto& c : cases) {
    EXPECT_EQ(RecordFrame(harness, 62, c.t), Expected062(c.x, c.panels, c.handOff))
        << "t = " << c.t;
    EXPECT_EQ(Show.SceneRandomState, StateAfterDraws(CallTestSeed, 8)) << "t = " << c.t;
  }
}

}  // namespace
