// test_calls_tiles.cpp — the tiled-background scenes, call by call: pattern offsets (negative
// ones included), the caption schedule and blink, and the opening flash.
#include "tests/support/calls_expect.h"

namespace {

using Lines = std::vector<std::string>;

class TilesCalls : public ::testing::Test {
 protected:
  void SetUp() override { harness.LoadActOf(71); }
  SceneHarness harness;
};

TEST(TilesSteps, SetUpAndTearDownStepsLoadAndReleaseTheirPictures) {
  SceneHarness harness;
  ExpectSetUp(harness, 70, {59, 60, 61, 62, 63, 64, 122, 123, 124, 125, 126});
  ExpectTearDown(harness, 74, {59, 60, 61, 62, 63, 64, 122, 123, 124, 125, 126});
}

// Pattern, foreground and bars, the same three steps in every scene of the act.
Lines Background(const std::string& tile, const std::string& foreground) {
  Lines lines = {tile, foreground};
  for (const std::string& bar : BarLines()) lines.push_back(bar);
  return lines;
}

void Finish(Lines& lines, int flash) {
  if (flash >= 0) lines.push_back(WhiteFlashLine(flash));
  lines.push_back(PlainHandOff());
}

TEST_F(TilesCalls, Entry71CaptionsAppearAfterStrictThresholds) {
  // d = 3034: the captions wait for t > 606, t > 1213 and t > 1820.
  const struct {
    uint32_t t;
    int ox;
    int captions;
    int flash;
  } cases[] = {
      {499, 249, 0, 1},  {500, 250, 0, -1},  {606, 303, 0, -1},  {607, 303, 1, -1},
      {1213, 606, 1, -1}, {1214, 607, 2, -1}, {1820, 910, 2, -1}, {1821, 910, 3, -1},
      {3033, 1516, 3, -1},
  };
  const std::string captions[3] = {
      "BlitKeyed(Work,10,120,365,46,P122,0,0,365,46,0x0)",
      "BlitKeyed(Work,250,280,79,42,P123,0,0,79,42,0x0)",
      "BlitKeyed(Work,345,330,263,41,P124,0,0,263,41,0x0)",
  };
  for (const auto& c : cases) {
    Lines expected = Background(L("TileSurface(Work,%d,60,P64)", c.ox),
                                "BlitKeyed(Work,0,105,640,315,P59,0,0,640,315,0xff00ff)");
    for (int i = 0; i < c.captions; ++i) expected.push_back(captions[i]);
    Finish(expected, c.flash);
    EXPECT_EQ(RecordFrame(harness, 71, c.t), expected) << "t = " << c.t;
  }
}

struct BlinkCase {
  uint32_t t;
  int offset;  // the pattern's y offset in entry 72; x and y in entry 73
  bool caption;
  int flash;
};

TEST_F(TilesCalls, Entry72PatternRisesAndCaptionBlinksAfterAQuarter) {
  const BlinkCase cases[] = {
      {499, -199, false, 1},
      {599, -239, false, -1},   // in the blink's visible part, but before d/4 = 758
      {758, -303, false, -1},
      {800, -320, false, -1},   // 800 mod 600 = 200
      {801, -320, true, -1},    // 201
      {1199, -479, true, -1},   // 599
      {1200, -480, false, -1},  // 0
      {1401, -560, true, -1},
      {3033, -1213, false, -1},
  };
  for (const BlinkCase& c : cases) {
    Lines expected = Background(L("TileSurface(Work,0,%d,P63)", c.offset),
                                "BlitKeyed(Work,0,60,525,360,P60,0,0,525,360,0xff00ff)");
    // Drawn after the bars, so it stands over the top one.
    if (c.caption) expected.push_back("BlitKeyed(Work,465,10,170,142,P125,0,0,170,142,0x0)");
    Finish(expected, c.flash);
    EXPECT_EQ(RecordFrame(harness, 72, c.t), expected) << "t = " << c.t;
  }
}

TEST_F(TilesCalls, Entry73PatternDriftsUpLeftAndCaptionBlinks) {
  const BlinkCase cases[] = {
      {499, -249, false, 1},
      {599, -299, false, -1},
      {801, -400, true, -1},
      {1200, -600, false, -1},
      {2999, -1499, true, -1},
      {3033, -1516, false, -1},
  };
  for (const BlinkCase& c : cases) {
    Lines expected = Background(L("TileSurface(Work,%d,%d,P62)", c.offset, c.offset),
                                "BlitKeyed(Work,0,60,555,360,P61,0,0,555,360,0xff00ff)");
    if (c.caption) expected.push_back("BlitKeyed(Work,7,270,184,131,P126,0,0,184,131,0xff8a00)");
    Finish(expected, c.flash);
    EXPECT_EQ(RecordFrame(harness, 73, c.t), expected) << "t = " << c.t;
  }
}

}  // namespace
