// test_calls_scroll.cpp — what the five-phase scroll scene draws, call by call, at its phase bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/scene.h"
#include "tests/support/recording_render.h"
#include "tests/support/scene_harness.h"

namespace {

using Calls = std::vector<std::string>;

// Replays single frames of one long scene at the edges of its phases and compares the recorded
// calls with a script built from parts. Run puts the generator back to its start-up state before
// each frame, which lets Frame hold the overlay's position and alpha as fixed text. Frame wraps
// the lines of the current phase between the scrolling background, drawn first, and the overlay
// and hand-off, drawn last. The fixture loads the act again for each test, so the test that
// releases it doesn't disturb the others.
class ScrollCalls : public ::testing::Test {
 protected:
  void SetUp() override { h.LoadActOf(32); }
  // The generator at its start-up state draws 41, 18467, 6334 first: the overlay gets
  // alpha 10 + 41 % 5 = 11, y = 60 + 18467 % 4 = 63, x = 6334 % 4 = 2.
  Calls Run(uint32_t t) {
    // Must be set before the call; any other state would move the overlay away from the 2, 63 and
    // 11 written into Frame.
    Show.SceneRandomState = 1;
    RecordingClear();
    h.Call(32, t);
    return RecordedCalls();
  }
  // The 800-wide picture is drawn twice, at s and s - 800, so the copies meet at column s. With s
  // = 12 the second one covers columns 0 to 11, which would otherwise stay empty. The scroll is t
  // / 40 rounded down: 499 gives 12 and 13999 gives 349.
  static Calls Background(int s) {
    return {
        "ClearSurface(Work)",
        "BlitScaled(Work," + std::to_string(s) + ",60,0,0,P35,0,0,800,360)",
        "BlitScaled(Work," + std::to_string(s - 800) + ",60,0,0,P35,0,0,800,360)",
        "BlitKeyed(Work,0,328,0,0,P44,0,0,0,0,0xff00ff)",
    };
  }
  // middle holds only what the phase adds and may be empty, as at 499. The hand-off is BlitFaded
  // even at level 255; this scene has no plain variant in its script.
  static Calls Frame(int scroll, const Calls& middle, const char* overlay, int level) {
    Calls c = Background(scroll);
    c.insert(c.end(), middle.begin(), middle.end());
    c.push_back(std::string("BlendAlphaKeyed(Work,2,63,") + overlay + ",11,0x0)");
    c.push_back("BlitFaded(Back,0,0,Work," + std::to_string(level) + ")");
    return c;
  }
  SceneHarness h;
};

const std::string Frame43 = "BlitKeyed(Work,0,60,0,0,P43,0,0,0,0,0xff00ff)";

TEST_F(ScrollCalls, SetUpDecodesTheActAndTearDownReleasesIt) {
  for (int n : {35, 42, 43, 44, 45, 150, 151}) EXPECT_NE(Show.Pictures[n], nullptr) << n;
  // The background is the act's one TGA picture: 800 wide, repeated across the band.
  EXPECT_EQ(Show.Pictures[35]->width, 800u);
  // Clears away anything recorded earlier, so the empty list proves that the release step itself
  // draws nothing.
  RecordingClear();
  h.Call(33, 0);
  EXPECT_TRUE(RecordedCalls().empty());
  EXPECT_EQ(Show.SceneDurationMs, 0u);
  for (int n : {35, 42, 43, 44, 45, 150, 151}) EXPECT_EQ(Show.Pictures[n], nullptr) << n;
}

TEST_F(ScrollCalls, PhaseBoundsOfTheFrameAndTheLine) {
  // t mod 60 decides the overlay frame: 150 above 30.
  EXPECT_EQ(Run(499), Frame(12, {}, "P151", 255));
  // Picture 43 slides down from row 60, lowest rows first: source row plus height is 355 both here
  // (354 + 1) and at 4499 (1 + 354).
  EXPECT_EQ(Run(500),
            Frame(12, {"BlitKeyed(Work,0,60,640,1,P43,0,354,640,1,0xff00ff)"}, "P151", 255));
  EXPECT_EQ(Run(4499),
            Frame(112, {"BlitKeyed(Work,0,60,640,354,P43,0,1,640,354,0xff00ff)"}, "P150", 255));
  // FillRect takes two corners, so the line starts with height 0 at row 185 and has grown to row
  // 474 by 4999.
  EXPECT_EQ(Run(4500), Frame(112, {Frame43, "FillRect(Work,324,185,325,185,0xffffff)"}, "P151",
                             255));
  EXPECT_EQ(Run(4999), Frame(124, {Frame43, "FillRect(Work,324,185,325,474,0xffffff)"}, "P151",
                             255));
}

TEST_F(ScrollCalls, ScreenOpensAndTheFigureBouncesIn) {
  // TintRect takes a width and height instead of a second corner. The glow opens from column 324
  // to both sides: at 6111 it is 112 wide and starts at 324 - 55 = 269. The figure starts at -162,
  // its own width outside the left edge.
  EXPECT_EQ(Run(5000), Frame(125,
                             {Frame43, "TintRect(Work,324,185,1,295,107,0xffffff)",
                              "BlitKeyed(Work,-162,60,162,420,P42,0,0,162,420,0xff00ff)"},
                             "P151", 255));
  // Amplitude 98 at t = 6111, cosine of 1.9998 pi: one pixel short of the full swing.
  EXPECT_EQ(Run(6111), Frame(152,
                             {Frame43, "TintRect(Work,269,185,112,295,129,0xffffff)",
                              "BlitKeyed(Work,-83,60,162,420,P42,0,0,162,420,0xff00ff)"},
                             "P150", 255));
  EXPECT_EQ(Run(7499), Frame(187,
                             {Frame43, "TintRect(Work,199,185,252,295,126,0xffffff)",
                              "BlitKeyed(Work,14,60,162,420,P42,0,0,162,420,0xff00ff)"},
                             "P150", 255));
}

TEST_F(ScrollCalls, SpritesStartOneSecondApart) {
  const std::string glow = "TintRect(Work,198,185,253,295,127,0xffffff)";
  const std::string figureAtRest = "BlitKeyed(Work,14,60,162,420,P42,0,0,162,420,0xff00ff)";
  // The first sprite starts as a single pixel, and the figure is drawn after the sprites, so it
  // stays in front of them.
  EXPECT_EQ(Run(7500),
            Frame(187, {Frame43, glow, "BlitKeyed(Work,284,130,1,1,P45,0,0,443,380,0xff00ff)",
                        figureAtRest},
                  "P151", 255));
  // Sprite 5 has not started one millisecond before 12500.
  const Calls before = Run(12499);
  // Four background lines, frame and glow, five sprites, the figure, then overlay and hand-off.
  // Checking the count first keeps the indexes below in range.
  ASSERT_EQ(before.size(), 4u + 2u + 5u + 1u + 2u);
  // Index 10 is the fifth and last sprite. Only its kind and picture are checked, because its
  // place at this moment isn't what the test is about.
  EXPECT_EQ(before[6 + 4].substr(0, 14), "BlitKeyed(Work");
  EXPECT_NE(before[6 + 4].find(",P45,"), std::string::npos);
  EXPECT_EQ(before[6 + 5], figureAtRest);

  // From 12500 all six fly, in table order, and the figure starts sliding out from x = 14.
  EXPECT_EQ(Run(12500),
            Frame(312,
                  {Frame43, glow,
                   "BlitKeyed(Work,128,683,314,292,P45,0,0,443,380,0xff00ff)",
                   "BlitKeyed(Work,194,573,282,234,P45,0,0,443,380,0xff00ff)",
                   "BlitKeyed(Work,206,462,198,175,P45,0,0,443,380,0xff00ff)",
                   "BlitKeyed(Work,281,351,147,117,P45,0,0,443,380,0xff00ff)",
                   "BlitKeyed(Work,281,240,68,59,P45,0,0,443,380,0xff00ff)",
                   "BlitKeyed(Work,329,130,1,1,P45,0,0,443,380,0xff00ff)", figureAtRest},
                  "P151", 255));
}

TEST_F(ScrollCalls, FigureSlidesOutAndTheFrameFadesAtTheEnd) {
  // The last second fades: level 255 at 13000 still, 254 one millisecond later, 0 at the end.
  const Calls at13000 = Run(13000);
  // Counted from the end, the hand-off is last, the overlay second and the figure third, however
  // many sprites come before. The figure has moved 88 columns in 500 ms, from 14 to -74.
  EXPECT_EQ(at13000[at13000.size() - 3], "BlitKeyed(Work,-74,60,162,420,P42,0,0,162,420,0xff00ff)");
  EXPECT_EQ(at13000.back(), "BlitFaded(Back,0,0,Work,255)");
  EXPECT_EQ(Run(13001).back(), "BlitFaded(Back,0,0,Work,254)");

  // The last millisecond: the level is 255 * 1 / 1000 = 0, yet the whole scene is still drawn,
  // including four sprites whose top row is already below the 480-row screen.
  EXPECT_EQ(Run(13999),
            Frame(349,
                  {Frame43, "TintRect(Work,198,185,253,295,146,0xffffff)",
                   "BlitKeyed(Work,81,849,407,379,P45,0,0,443,380,0xff00ff)",
                   "BlitKeyed(Work,141,739,387,321,P45,0,0,443,380,0xff00ff)",
                   "BlitKeyed(Work,157,628,296,263,P45,0,0,443,380,0xff00ff)",
                   "BlitKeyed(Work,226,517,257,205,P45,0,0,443,380,0xff00ff)",
                   "BlitKeyed(Work,230,406,169,146,P45,0,0,443,380,0xff00ff)",
                   "BlitKeyed(Work,277,296,105,88,P45,0,0,443,380,0xff00ff)",
                   "BlitKeyed(Work,-249,60,162,420,P42,0,0,162,420,0xff00ff)"},
                  "P151", 0));
}

}  // namespace
