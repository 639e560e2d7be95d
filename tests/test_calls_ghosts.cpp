// test_calls_ghosts.cpp — what the grey-ghost scene and the rising-panel scene draw, call by call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/scene.h"
#include "tests/support/recording_render.h"
#include "tests/support/scene_harness.h"

namespace {

using Calls = std::vector<std::string>;

// The generator's recurrence, written out again so the tests can tell which draw is which.
uint32_t NextState(uint32_t s) { return s * 214013u + 2531011u; }
// Advances the caller's state by one step and returns its bits 16 to 30, a value from 0 to 32767.
// State 1 becomes 2745024, which gives 41.
int32_t Draw(uint32_t& s) {
  s = NextState(s);
  return static_cast<int32_t>((s >> 16) & 0x7FFF);
}

// A generator state whose next draw, taken mod 60, is `m`.
uint32_t StateGivingMod60(int32_t m) {
  // The loop ends only on a match, so m must lie between 0 and 59. State 1 already serves m = 41;
  // for m = 40 the first match is s = 19, whose draw is 100.
  for (uint32_t s = 1;; ++s) {
    // Draw changes its argument, so a copy is advanced and s stays the state before the draw,
    // which is what the caller needs.
    uint32_t probe = s;
    if (Draw(probe) % 60 == m) return s;
  }
}

class GhostCalls : public ::testing::Test {
 protected:
  // Setting the generator before each frame makes the expected values independent of any frames
  // run earlier in the same test.
  Calls Run(int entry, uint32_t t, uint32_t state = 1) {
    Show.SceneRandomState = state;
    RecordingClear();
    h.Call(entry, t);
    return RecordedCalls();
  }
  SceneHarness h;
};

TEST_F(GhostCalls, SetUpAndTearDownStepsLoadAndReleaseEachActsPictures) {
  // Each step is run directly, without LoadActOf, so that the pictures seen here come from the
  // set-up entries themselves. Picture 136 is in both lists.
  const std::vector<int> fourth = {132, 133, 136, 137, 138, 152, 153, 154, 130, 131, 180};
  const std::vector<int> fifth = {36, 37, 38, 39, 40, 41, 47, 136, 139, 140, 159, 160};

  // A set-up step must draw nothing, and it leaves a duration of 0 so that the show moves on at
  // once.
  EXPECT_TRUE(Run(25, 0).empty());
  EXPECT_EQ(Show.SceneDurationMs, 0u);
  for (int n : fourth) EXPECT_NE(Show.Pictures[n], nullptr) << "picture " << n;

  EXPECT_TRUE(Run(27, 0).empty());
  EXPECT_EQ(Show.SceneDurationMs, 0u);
  for (int n : fourth) EXPECT_EQ(Show.Pictures[n], nullptr) << "picture " << n;

  // 136 was released by entry 27 and belongs to the fifth act as well.
  Run(28, 0);
  EXPECT_EQ(Show.SceneDurationMs, 0u);
  for (int n : fifth) EXPECT_NE(Show.Pictures[n], nullptr) << "picture " << n;
  // Picture 180 belongs to the fourth act alone, so the fifth act's set-up must not bring it back.
  EXPECT_EQ(Show.Pictures[180], nullptr);

  // A handle already gone is skipped and the step still ends.
  DisplayReleaseSurface(Show.Pictures[40]);
  // The slot is cleared after the release so that entry 30 meets a null handle and not a pointer
  // to a surface that is gone.
  Show.Pictures[40] = nullptr;
  Run(30, 0);
  EXPECT_EQ(Show.SceneDurationMs, 0u);
  for (int n : fifth) EXPECT_EQ(Show.Pictures[n], nullptr) << "picture " << n;
}

// With the generator at its start-up state the draws are 41, 18467, 6334, 26500, 19169,
// 15724, 11478, 29358, 26962, ...: m = 41 picks the first frames and overlay 152.
TEST_F(GhostCalls, Scene026WholeFrameAtTheBendOfTheBrightnessRamp) {
  h.LoadActOf(26);
  const Calls expected = {
      "FillRect(Work,0,0,640,480,0xdfdfdf)",
      "BlitScaled(Work,0,60,640,360,P180,40,22,560,315)",
      "BlendAlphaKeyed(Work,0,85,P132,80,0x0)",
      "BlendAlphaKeyed(Work,43,63,P136,40,0x0)",
      "BlendAlphaScaledKeyed(Work,89,64,297,360,P130,0,0,203,246,40,0x0)",
      "BlendAlphaKeyed(Work,36,108,P137,60,0x0)",
      "BlendAlphaScaledKeyed(Work,142,57,288,360,P137,0,0,216,270,30,0x0)",
      "BlendAlphaKeyed(Work,0,60,P152,80,0x0)",
      "BlitFaded(Back,0,0,Work,223)",
  };
  EXPECT_EQ(Run(26, 2666), expected);
  // Exactly nine draws: m and four x, y pairs.
  uint32_t s = 1;
  // Only the state matters here, so the recurrence is stepped nine times without taking the
  // values.
  for (int i = 0; i < 9; ++i) s = NextState(s);
  EXPECT_EQ(Show.SceneRandomState, s);
}

// The level falls by 32 from 255 to 223 over the first 2666 ms, then on to 1 just before 4000. The
// fill repeats it in all three colour channels: 112 is 0x70, hence 0x707070, and level 1 prints as
// 0x10101 without its leading zero. The source window of picture 180 follows t mod 4: 0 shows the
// whole picture, 1 and 3 cut 20 columns from each side, 2 cuts 40. The target size stays 640 by
// 360, so a smaller window looks like a zoom.
TEST_F(GhostCalls, Scene026BrightnessAndShakeWindowByTime) {
  h.LoadActOf(26);
  struct Case {
    uint32_t t;
    const char* fill;
    const char* picture;
    int level;
  };
  const Case cases[] = {
      {15, "FillRect(Work,0,0,640,480,0xffffff)", "BlitScaled(Work,0,60,640,360,P180,20,11,600,337)", 255},
      {2664, "FillRect(Work,0,0,640,480,0xe0e0e0)", "BlitScaled(Work,0,60,640,360,P180,0,0,640,360)", 224},
      {2665, "FillRect(Work,0,0,640,480,0xe0e0e0)", "BlitScaled(Work,0,60,640,360,P180,20,11,600,337)", 224},
      {2667, "FillRect(Work,0,0,640,480,0xdfdfdf)", "BlitScaled(Work,0,60,640,360,P180,20,11,600,337)", 223},
      {3332, "FillRect(Work,0,0,640,480,0x707070)", "BlitScaled(Work,0,60,640,360,P180,0,0,640,360)", 112},
      {3998, "FillRect(Work,0,0,640,480,0x10101)", "BlitScaled(Work,0,60,640,360,P180,40,22,560,315)", 1},
      {3999, "FillRect(Work,0,0,640,480,0x10101)", "BlitScaled(Work,0,60,640,360,P180,20,11,600,337)", 1},
  };
  for (const Case& c : cases) {
    const Calls calls = Run(26, c.t);
    // The count is asserted first because the checks below index up to call 8.
    ASSERT_EQ(calls.size(), 9u) << "t=" << c.t;
    EXPECT_EQ(calls[0], c.fill) << "t=" << c.t;
    EXPECT_EQ(calls[1], c.picture) << "t=" << c.t;
    EXPECT_EQ(calls[8], "BlitFaded(Back,0,0,Work," + std::to_string(c.level) + ")") << "t=" << c.t;
  }
}

// The first draw, mod 60, picks the ghost frames (first above 30) and the overlay
// (152 above 40, 153 above 20, else 154); the bounds themselves fall to the lower side.
TEST_F(GhostCalls, Scene026FrameAndOverlayChoiceAtTheThresholds) {
  h.LoadActOf(26);
  struct Case {
    int32_t m;
    int wide, scaled, ghost, overlay;
  };
  const Case cases[] = {
      {41, 132, 130, 137, 152}, {40, 132, 130, 137, 153}, {31, 132, 130, 137, 153},
      {30, 133, 131, 138, 153}, {21, 133, 131, 138, 153}, {20, 133, 131, 138, 154},
      {0, 133, 131, 138, 154},
  };
  for (const Case& c : cases) {
    // The chosen state also determines the later draws, so the ghosts' positions differ from case
    // to case.
    const Calls calls = Run(26, 1001, StateGivingMod60(c.m));
    ASSERT_EQ(calls.size(), 9u);
    const std::string p = ",P";
    // For that reason just the picture number is searched for. The comma on either side keeps a
    // number from matching part of a longer one.
    EXPECT_NE(calls[2].find(p + std::to_string(c.wide) + ","), std::string::npos) << c.m;
    EXPECT_NE(calls[4].find(p + std::to_string(c.scaled) + ","), std::string::npos) << c.m;
    EXPECT_NE(calls[5].find(p + std::to_string(c.ghost) + ","), std::string::npos) << c.m;
    EXPECT_NE(calls[6].find(p + std::to_string(c.ghost) + ","), std::string::npos) << c.m;
    // The overlay has a fixed place and alpha, so its whole line can be compared.
    EXPECT_EQ(calls[7], "BlendAlphaKeyed(Work,0,60,P" + std::to_string(c.overlay) + ",80,0x0)")
        << c.m;
  }
}

// Draws 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962 go to the hovering
// figures as alpha, y, x three times over.
TEST_F(GhostCalls, Scene029SecondFigureSetsOffJustAfter700) {
  h.LoadActOf(29);
  // At exactly 700 neither picture 38 nor 39 is drawn yet; the start condition is a strict
  // comparison.
  const Calls at700 = {
      "ClearSurface(Work)",
      "BlitScaled(Work,0,60,640,360,P36,0,0,640,360)",
      "BlitKeyed(Work,50,120,0,0,P41,0,0,0,0,0x6b733c)",
      "BlendAlphaKeyed(Work,375,111,P159,6,0x0)",
      "BlendAlphaKeyed(Work,378,61,P139,8,0x0)",
      "BlendAlphaKeyed(Work,0,73,P136,8,0x0)",
      "BlendAlphaKeyed(Work,0,454,P47,170,0xffffff)",
      "BlitFaded(Back,0,0,Work,255)",
  };
  EXPECT_EQ(Run(29, 700), at700);
  // The new figure is inserted before picture 41, so all later calls move up by one. The random
  // values of the hovering figures are unchanged, which shows that the new figure uses none.
  const Calls at701 = {
      "ClearSurface(Work)",
      "BlitScaled(Work,0,60,640,360,P36,0,0,640,360)",
      "BlitKeyed(Work,27,109,0,0,P38,0,0,0,0,0x6b733c)",
      "BlitKeyed(Work,55,121,0,0,P41,0,0,0,0,0x6b733c)",
      "BlendAlphaKeyed(Work,375,111,P159,6,0x0)",
      "BlendAlphaKeyed(Work,378,61,P139,8,0x0)",
      "BlendAlphaKeyed(Work,0,73,P136,8,0x0)",
      "BlendAlphaKeyed(Work,0,454,P47,170,0xffffff)",
      "BlitFaded(Back,0,0,Work,255)",
  };
  EXPECT_EQ(Run(29, 701), at701);
  // Two frames: 38 while t/200 is odd, 39 while it is even.
  EXPECT_EQ(Run(29, 801)[2], "BlitKeyed(Work,29,109,0,0,P39,0,0,0,0,0x6b733c)");
}

// Picture 37 is drawn while t / 70 is odd: 69 gives 0, 70 gives 1, 140 gives 2. The panel heights
// fit 480 - floor(385 t / 10300): 2702 gives 380 and 2703 gives 379. Picture 40 is lit while that
// height lies strictly between 360 and 380 or between 310 and 350, so the rows come in pairs on
// either side of those four edges. The level is floor(255 t / 500), held at 255 from 500 on.
TEST_F(GhostCalls, Scene029SignsPanelAndFadeInByTime) {
  h.LoadActOf(29);
  const std::string sign40 = "BlitKeyed(Work,448,311,0,0,P40,0,0,0,0,0xff0000)";
  const std::string sign37 = "BlitScaled(Work,480,140,0,0,P37,0,0,0,0)";
  struct Case {
    uint32_t t;
    bool blink;  // picture 37
    bool lit;    // picture 40
    int panelY;
    int level;
    const char* pair;  // hovering pictures: 159/139 when t mod 60 > 30
  };
  const Case cases[] = {
      {15, false, false, 480, 7, "P160P140"},
      {69, false, false, 478, 35, "P160P140"},
      {70, true, false, 478, 35, "P160P140"},
      {139, true, false, 475, 70, "P160P140"},
      {140, false, false, 475, 71, "P160P140"},
      {499, true, false, 462, 254, "P160P140"},
      {500, true, false, 462, 255, "P160P140"},
      {2702, false, false, 380, 255, "P160P140"},
      {2703, false, true, 379, 255, "P160P140"},
      {3210, true, true, 361, 255, "P160P140"},
      {3211, true, false, 360, 255, "P159P139"},
      {3504, false, false, 350, 255, "P160P140"},
      {3505, false, true, 349, 255, "P160P140"},
      {4548, false, true, 311, 255, "P159P139"},
      {4549, false, false, 310, 255, "P159P139"},
      {10299, true, false, 96, 255, "P159P139"},
  };
  for (const Case& c : cases) {
    const Calls calls = Run(29, c.t);
    // Searches the whole frame for an exact line, because a sign's index shifts with the figures
    // and signs drawn before it.
    auto has = [&](const std::string& line) {
      for (const auto& l : calls)
        if (l == line) return true;
      return false;
    };
    EXPECT_EQ(has(sign37), c.blink) << "t=" << c.t;
    EXPECT_EQ(has(sign40), c.lit) << "t=" << c.t;
    // The indices below subtract up to 5 from an unsigned size, which would wrap round on a
    // shorter list.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[calls.size() - 2],
              "BlendAlphaKeyed(Work,0," + std::to_string(c.panelY) + ",P47,170,0xffffff)")
        << "t=" << c.t;
    EXPECT_EQ(calls.back(), "BlitFaded(Back,0,0,Work," + std::to_string(c.level) + ")")
        << "t=" << c.t;
    // The two-frame hovering figures come right after the signs.
    const std::string first = calls[calls.size() - 5];
    const std::string second = calls[calls.size() - 4];
    std::string pair;
    // Skips the comma and takes four characters, P and three digits, which suits the four pictures
    // possible here.
    pair += first.substr(first.find(",P") + 1, 4);
    pair += second.substr(second.find(",P") + 1, 4);
    EXPECT_EQ(pair, c.pair) << "t=" << c.t;
  }
}

}  // namespace
