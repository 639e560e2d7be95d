// test_calls_caption.cpp — what the shaking-backdrop act draws, call by call: the panel's entry,
// the strip's preparation and the caption's four motions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/scene.h"
#include "tests/support/recording_render.h"
#include "tests/support/scene_harness.h"

namespace {

using Calls = std::vector<std::string>;

class CaptionCalls : public ::testing::Test {
 protected:
  void SetUp() override { h.LoadActOf(35); }
  Calls Run(int entry, uint32_t t) {
    RecordingClear();
    h.Call(entry, t);
    return RecordedCalls();
  }
  // S1 to S3: even milliseconds shake the backdrop up and left by one pixel.
  static Calls Direct(uint32_t t, int panelX) {
    const std::string j = (t & 1) ? "0,60" : "-1,59";
    return {
        "ClearSurface(Back)",
        "BlitScaled(Back," + j + ",640,360,P49,0,0,640,360)",
        "BlitKeyed(Back," + std::to_string(panelX) + ",113,559,307,P50,0,0,559,307,0xff00ff)",
    };
  }
  static Calls Plus(Calls c, const Calls& more) {
    c.insert(c.end(), more.begin(), more.end());
    return c;
  }
  // A caption frame at an odd t (no shake): fade the strip, draw the caption, copy the strip.
  static Calls CaptionFrame(uint32_t t, int x, int w) {
    return Plus(Direct(t, 80),
                {"BlendAlphaScaled(Work,0,65,640,23,P49,0,5,640,23,50)",
                 "BlitKeyed(Work," + std::to_string(x) + ",65," + std::to_string(w) +
                     ",23,P48,0,0,614,23,0xff00ff)",
                 "BlitScaled(Back,0,65,640,23,Work,0,65,640,23)"});
  }
  SceneHarness h;
};

TEST_F(CaptionCalls, SetUpAndTearDown) {
  for (int n : {48, 49, 50}) EXPECT_NE(Show.Pictures[n], nullptr) << n;
  EXPECT_TRUE(Run(44, 0).empty());
  EXPECT_EQ(Show.SceneDurationMs, 0u);
  for (int n : {48, 49, 50}) EXPECT_EQ(Show.Pictures[n], nullptr) << n;
}

TEST_F(CaptionCalls, BackdropFadesInOverItsFirst800Ms) {
  EXPECT_EQ(Run(35, 400), (Calls{"ClearSurface(Work)",
                                 "BlitScaled(Work,-1,59,640,360,P49,0,0,640,360)",
                                 "BlitFaded(Back,0,0,Work,127)"}));
  EXPECT_EQ(Run(35, 801), (Calls{"ClearSurface(Work)",
                                 "BlitScaled(Work,0,60,640,360,P49,0,0,640,360)",
                                 "BlitScaled(Back,0,0,640,480,Work,0,0,640,480)"}));
}

TEST_F(CaptionCalls, PanelDeceleratesOntoItsRestingPlace) {
  struct Case {
    uint32_t t;
    int x;
  };
  // x = 80 + floor(560 * (1 - sqrt(t / 1500))).
  for (const Case& c : {Case{15, 584}, Case{30, 560}, Case{375, 360}, Case{1485, 82},
                        Case{1498, 80}, Case{1499, 80}}) {
    EXPECT_EQ(Run(36, c.t), Direct(c.t, c.x)) << "t=" << c.t;
  }
}

TEST_F(CaptionCalls, StripIsPreparedButNotShown) {
  EXPECT_EQ(Run(37, 500), Plus(Direct(500, 80), {"BlitScaled(Work,-1,64,640,23,P49,0,5,640,23)"}));
  EXPECT_EQ(Run(37, 501), Plus(Direct(501, 80), {"BlitScaled(Work,0,65,640,23,P49,0,5,640,23)"}));
}

// p = 627 t / 750: 12 at t = 15, 313 at t = 375, 626 at t = 749.
TEST_F(CaptionCalls, CaptionMotionsOfTheFourMovingScenes) {
  struct Case {
    int entry;
    uint32_t t;
    int x, w;
  };
  const Case cases[] = {
      {38, 1, 640, 614},   {38, 15, 628, 626},  {38, 375, 327, 927}, {38, 749, 14, 1240},
      {39, 15, 13, 1229},  {39, 375, 13, 928},  {39, 749, 13, 615},  {41, 15, 1, 626},
      {41, 375, -300, 927}, {41, 749, -613, 1240}, {42, 15, -614, 1229}, {42, 749, -614, 615},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.entry, c.t), CaptionFrame(c.t, c.x, c.w))
        << "entry " << c.entry << " t=" << c.t;
  }
  // On even milliseconds the fade of the strip shakes with the backdrop; the caption does not.
  const Calls even = Run(39, 376);
  ASSERT_EQ(even.size(), 6u);
  EXPECT_EQ(even[3], "BlendAlphaScaled(Work,-1,64,640,23,P49,0,5,640,23,50)");
  EXPECT_EQ(even[4], "BlitKeyed(Work,13,65,927,23,P48,0,0,614,23,0xff00ff)");
}

TEST_F(CaptionCalls, CaptionAtRestAndPanelAloneLeaveTheStripAlone) {
  EXPECT_EQ(Run(40, 101),
            Plus(Direct(101, 80), {"BlitKeyed(Back,13,65,614,23,P48,0,0,614,23,0xff00ff)"}));
  EXPECT_EQ(Run(40, 349),
            Plus(Direct(349, 80), {"BlitKeyed(Back,13,65,614,23,P48,0,0,614,23,0xff00ff)"}));
  EXPECT_EQ(Run(43, 15), Direct(15, 80));
  EXPECT_EQ(Run(43, 848), Direct(848, 80));
}

}  // namespace
