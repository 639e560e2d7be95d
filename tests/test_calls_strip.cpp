// test_calls_strip.cpp — what the descending-column, strip-shot and fragment acts draw, call
// by call: thresholds of the overlay cycles, flashes and fades, the shot's speeds taken from
// the entries before it, the rising panel, the fragments' alpha and the caption windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/scenes.h"
#include "tests/support/calls_expect.h"
#include "tests/support/recording_render.h"
#include "tests/support/scene_harness.h"

namespace {

// With the generator's state at 1 the next two values are 41 and 18467.
constexpr uint32_t FreshRandom = 1;

// Every call reseeds the generator, so a frame's random values don't depend on how many frames
// were drawn before it. The log is cleared just before the call, so the result holds that one
// frame's calls, in drawing order.
std::vector<std::string> CallsAt(SceneHarness& h, int entry, uint32_t t) {
  Show.SceneRandomState = FreshRandom;
  RecordingClear();
  h.Call(entry, t);
  return RecordedCalls();
}

// Plain substring search that keeps call order. Comparing its result with a one-element vector
// therefore also proves that the matching call happened exactly once.
std::vector<std::string> Containing(const std::vector<std::string>& calls, const std::string& part) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.find(part) != std::string::npos) out.push_back(c);
  return out;
}

// One act's loading and releasing timeline entries, with the pictures that must exist between the
// two.
struct ActSteps {
  int setup, teardown;
  std::vector<int> pictures;
};

// All three acts run in one harness, one after another, so each set-up starts after the previous
// act's tear-down.
TEST(MiddleActSteps, SetUpsLoadAndTearDownsReleaseEveryPicture) {
  const ActSteps acts[] = {
      {81, 84, {65, 66, 161, 67, 68, 69, 152, 153, 154}},
      {85, 90, {83, 84, 85, 86, 87, 88, 134, 135}},
      {91, 93, {75, 76, 77, 78, 79, 80, 81, 82, 127, 128, 89}},
  };
  SceneHarness h;
  for (const ActSteps& act : acts) {
    RecordingClear();
    h.Call(act.setup, 0);
    EXPECT_EQ(Show.SceneDurationMs, 0u) << act.setup;
    for (int n : act.pictures) ExpectLoadedAsTabled(n);
    h.Call(act.teardown, 0);
    EXPECT_EQ(Show.SceneDurationMs, 0u) << act.teardown;
    for (int n : act.pictures) EXPECT_EQ(Show.Pictures[n], nullptr) << "picture " << n;
    // The log was cleared before the set-up and not since, so this single check shows that neither
    // step draws anything.
    EXPECT_TRUE(RecordedCalls().empty());
  }
  // The TGA pictures of these acts keep their sizes through their own decoder.
  h.Call(81, 0);
  // ASSERT rather than EXPECT, because the next line dereferences the pointer and a failed load
  // has to end the test here.
  ASSERT_NE(Show.Pictures[68], nullptr);
  EXPECT_EQ(Show.Pictures[68]->width, 297u);
  h.Call(84, 0);
  h.Call(85, 0);
  ASSERT_NE(Show.Pictures[83], nullptr);
  EXPECT_EQ(Show.Pictures[83]->width, 500u);
  h.Call(90, 0);
}

// The pattern moves up one pixel per 3 ms and the column moves down. The bars come after both and
// trim whatever reaches outside rows 60 to 419; the overlay is blended after the bars.
TEST(ColumnCalls, ColumnDescendsOverAPatternMovingUp) {
  SceneHarness h;
  h.LoadActOf(82);
  // Last millisecond: pattern at -1839, column at 694 - 275, p = 239 picks picture 152.
  const std::vector<std::string> expected = {
      "TileSurface(Work,0,-1839,P66)",
      "BlitKeyed(Work,50,419,540,695,P65,0,0,540,695,0xff00ff)",
      "BlitKeyed(Work,0,60,211,360,P161,0,0,211,360,0xff00ff)",
      "FillRect(Work,0,0,640,60,0x0)",
      "FillRect(Work,0,420,640,480,0x0)",
      "BlendAlphaKeyed(Work,0,60,P152,16,0x0)",  // 15 + 41 mod 8
      "BlitScaled(Back,0,0,640,480,Work,0,0,640,480)",
  };
  EXPECT_EQ(CallsAt(h, 82, 5519), expected);
  // At the start the column's lower edge is at -275 + 695 = 420, exactly the top of the bottom
  // bar.
  EXPECT_EQ(CallsAt(h, 82, 0)[1], "BlitKeyed(Work,50,-275,540,695,P65,0,0,540,695,0xff00ff)");
  EXPECT_EQ(CallsAt(h, 82, 0)[0], "TileSurface(Work,0,0,P66)");
  // The division truncates before the sign is applied: 5 / 3 gives 1, hence -1. Rounding -5 / 3
  // down would give -2.
  EXPECT_EQ(CallsAt(h, 82, 5)[0], "TileSurface(Work,0,-1,P66)");
}

// The overlay repeats every 240 ms: 0 to 80 shows 154, 81 to 160 shows 153 and 161 to 239 shows
// 152. So 240 wraps to 0 and 479 to 239.
TEST(ColumnCalls, OverlayCycleThresholds) {
  SceneHarness h;
  h.LoadActOf(82);
  struct Case {
    uint32_t t;
    int picture;
  };
  const Case cases[] = {{240, 154}, {80, 154}, {81, 153}, {160, 153}, {161, 152}, {479, 152}};
  for (const Case& c : cases) {
    // Index 5 is the overlay: pattern, column, picture 161 and the two bars come first.
    EXPECT_EQ(CallsAt(h, 82, c.t)[5],
              "BlendAlphaKeyed(Work,0,60,P" + std::to_string(c.picture) + ",16,0x0)")
        << "t=" << c.t;
  }
}

// Both ramps are 255 minus a truncated share. The flash at 250 of 500 ms is 255 - 127 = 128. The
// fade 999 ms into its 1000 is 255 - 254 = 1, so neither ramp reaches 0 while it is active.
TEST(ColumnCalls, StillFlashesWhiteThenFadesOutOverItsLastSecond) {
  SceneHarness h;
  h.LoadActOf(83);
  const std::vector<std::string> expected = {
      "BlitScaled(Work,0,60,640,360,P69,0,140,640,360)",
      "FillRect(Work,0,0,640,60,0x0)",
      "FillRect(Work,0,420,640,480,0x0)",
      "BlitKeyed(Work,171,76,297,344,P68,0,0,297,344,0xff00ff)",
      "BlitKeyed(Work,310,275,330,145,P67,0,0,330,145,0xff00ff)",
      "TintRect(Work,0,0,640,480,128,0xffffff)",
      "BlitScaled(Back,0,0,640,480,Work,0,0,640,480)",
  };
  EXPECT_EQ(CallsAt(h, 83, 250), expected);

  struct Case {
    uint32_t t;
    std::string tint;  // empty: no flash
    std::string handOff;
  };
  const std::string plain = "BlitScaled(Back,0,0,640,480,Work,0,0,640,480)";
  // The flash ends at 500 itself, while the fade needs t to be above 1200, so 500 to 1200 is a
  // plain stretch with neither.
  const Case cases[] = {
      {499, "TintRect(Work,0,0,640,480,1,0xffffff)", plain},
      {500, "", plain},
      {1200, "", plain},
      {1201, "", "BlitFaded(Back,0,0,Work,255)"},
      {2199, "", "BlitFaded(Back,0,0,Work,1)"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> calls = CallsAt(h, 83, c.t);
    EXPECT_EQ(calls.back(), c.handOff) << "t=" << c.t;
    const std::vector<std::string> tints = Containing(calls, "TintRect");
    if (c.tint.empty()) {
      EXPECT_TRUE(tints.empty()) << "t=" << c.t;
    } else {
      EXPECT_EQ(tints, std::vector<std::string>{c.tint}) << "t=" << c.t;
    }
  }
}

// The layers behind the panel, with the strip at x.
std::vector<std::string> ShotBack(int x) {
  // The second copy starts 500 pixels to the right, one strip width, so the two join without a
  // gap. The fill then blackens rows 210 to 419 over the strip's lower part, before picture 86 is
  // keyed on top.
  return {
      "BlitKeyed(Work," + std::to_string(x) + ",60,500,360,P83,0,0,500,360,0xff00ff)",
      "BlitKeyed(Work," + std::to_string(x + 500) + ",60,500,360,P83,0,0,500,360,0xff00ff)",
      "BlitKeyed(Work,120,90,400,120,P88,0,0,400,120,0xff00ff)",
      "FillRect(Work,0,210,640,420,0x0)",
      "BlitKeyed(Work,-30,60,0,0,P86,0,0,700,360,0xff00ff)",
  };
}

// The figure is element 0 and the overlay element 1. Tests that need just one of them index the
// result and pass arbitrary values for the arguments the other one uses.
std::vector<std::string> ShotFront(int xf, int overlay, int alpha) {
  return {
      "BlitKeyed(Work," + std::to_string(xf) + ",165,156,259,P84,0,0,156,259,0xff00ff)",
      "BlendAlphaKeyed(Work,391,60,P" + std::to_string(overlay) + "," + std::to_string(alpha) + ",0x0)",
  };
}

// Concatenates in argument order, which must be the drawing order because whole frames are
// compared element by element.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Loading the act of entry 86 supplies the pictures for entries 86 to 89, which all belong to the
// act set up by 85 and released by 90.
class StripCalls : public ::testing::Test {
 protected:
  void SetUp() override { h.LoadActOf(86); }
  SceneHarness h;
};

// The strip slides from 50 towards 0 over the 600 ms: at 300 it has moved 50*300/600 = 25. The
// fade is t*255/600 truncated, so it ends at 254 and full brightness comes with the next entry's
// plain hand-off.
TEST_F(StripCalls, OpeningFadesInOverTheWholeEntry) {
  // t = 300 of 600: strip at 25, figure at 69, t mod 120 = 60 picks 135, alpha 5 + 41 mod 10.
  EXPECT_EQ(CallsAt(h, 86, 300),
            Join({{"ClearSurface(Work)"}, ShotBack(25), ShotFront(69, 135, 6),
                  {"BlitFaded(Back,0,0,Work,127)"}}));
  // t = 301: t mod 120 = 61 picks 134; the odd millisecond nudges the figure.
  EXPECT_EQ(CallsAt(h, 86, 301),
            Join({{"ClearSurface(Work)"}, ShotBack(25), ShotFront(70, 134, 6),
                  {"BlitFaded(Back,0,0,Work,127)"}}));
  EXPECT_EQ(CallsAt(h, 86, 0).back(), "BlitFaded(Back,0,0,Work,0)");
  const std::vector<std::string> last = CallsAt(h, 86, 599);
  EXPECT_EQ(last.back(), "BlitFaded(Back,0,0,Work,254)");
  // Index 1, because this entry clears the surface first. The strip ends at 50 - 49 = 1, one pixel
  // short of the 0 where entry 87 starts.
  EXPECT_EQ(last[1], ShotBack(1)[0]);
}

// The panel top is 440 - r, where r is the truncated square root of v = 90000*t/5500. The panel
// therefore rises quickly at first and then slows. The fill starts at the panel's lower edge, 228
// + 119 = 347.
TEST_F(StripCalls, PanelRisesWithoutAClear) {
  // t = 2750 of 5500: k = 50*5500/600 = 458, strip at -229; figure 0 - 22 + 69 = 47;
  // v = 45000, r = 212, panel top 228; t mod 240 = 110 picks 135.
  EXPECT_EQ(CallsAt(h, 87, 2750),
            Join({ShotBack(-229),
                  {"BlitKeyed(Work,0,228,640,119,P87,0,0,640,119,0xff00ff)",
                   "FillRect(Work,0,347,640,420,0x0)", "FillRect(Work,0,0,640,60,0x0)",
                   "FillRect(Work,0,420,640,480,0x0)"},
                  ShotFront(47, 135, 6),
                  {"BlitScaled(Back,0,0,640,480,Work,0,0,640,480)"}}));
}

// The rows at 1197 and 1198 straddle a step of the truncated root: 139 squared is 19321 and 140
// squared is 19600, so v = 19587 still gives 139 and 19603 gives 140. The figure also loses its
// odd-millisecond pixel between them, going from 61 to 60.
TEST_F(StripCalls, PanelThresholds) {
  struct Case {
    uint32_t t;
    int top;   // panel top
    int x;     // strip
    int xf;    // figure
  };
  const Case cases[] = {
      {0, 440, 0, 69},       // the panel starts below the band; its fill is an empty rectangle
      {1197, 301, -99, 61},  // v = 19587, r = 139: the fill still starts at row 420 (empty)
      {1198, 300, -99, 60},  // v = 19603, r = 140: the fill covers row 419
      {5499, 141, -457, 26}, // v = 89983, r = 299
  };
  for (const Case& c : cases) {
    const std::vector<std::string> calls = CallsAt(h, 87, c.t);
    EXPECT_TRUE(Containing(calls, "ClearSurface").empty());
    EXPECT_EQ(calls[0], ShotBack(c.x)[0]) << "t=" << c.t;
    EXPECT_EQ(Containing(calls, "P87"),
              std::vector<std::string>{"BlitKeyed(Work,0," + std::to_string(c.top) +
                                       ",640,119,P87,0,0,640,119,0xff00ff)"})
        << "t=" << c.t;
    // Index 6 follows the five back layers and the panel. With no clear at the front, the strip is
    // index 0.
    EXPECT_EQ(calls[6], "FillRect(Work,0," + std::to_string(c.top + 119) + ",640,420,0x0)") << "t=" << c.t;
    EXPECT_EQ(Containing(calls, "P84"), std::vector<std::string>{ShotFront(c.xf, 0, 0)[0]}) << "t=" << c.t;
  }
  // The overlay switches after t mod 240 = 120.
  EXPECT_EQ(Containing(CallsAt(h, 87, 120), "BlendAlphaKeyed"), std::vector<std::string>{ShotFront(0, 135, 6)[1]});
  // The cycle here is 240 ms, twice that of the opening entry, where the switch already comes
  // after 60.
  EXPECT_EQ(Containing(CallsAt(h, 87, 121), "BlendAlphaKeyed"), std::vector<std::string>{ShotFront(0, 134, 6)[1]});
}

// The strip's travel is derived from the duration of the timeline entry before the current one,
// not from a fixed number. With 5500 ms before it instead of 600, the strip at half time is at -25
// rather than -229.
TEST_F(StripCalls, SpeedsComeFromTheEntriesBefore) {
  // Called as if it were entry 88 (the entry before lasts 5500 ms): k = 50*5500/5500 = 50.
  Show.SceneRandomState = FreshRandom;
  RecordingClear();
  // The timeline fields are set by hand and the scene function is called directly, so that entry
  // 87's drawing code runs with a different predecessor.
  Show.TimelineIndex = 88;
  Show.SceneElapsedMs = 2750;
  Show.SceneDurationMs = 5500;
  Scene087();
  EXPECT_EQ(RecordedCalls()[0], ShotBack(-25)[0]);
}

// This entry carries on where the panel shot stops: the strip from -458, the figure from 24 and
// the panel at its final top of 440 - 300 = 140. The 58 pixels in 700 ms keep the earlier pace of
// 458 in 5500.
TEST_F(StripCalls, EndOfTheShotFadesOut) {
  // t = 350 of 700: x = -(58*350/700 + 458) = -487; figure 0 - 5 + 24 = 19; alpha 10 + 1.
  EXPECT_EQ(CallsAt(h, 88, 350),
            Join({ShotBack(-487),
                  {"BlitKeyed(Work,0,140,640,119,P87,0,0,640,119,0xff00ff)",
                   "FillRect(Work,0,259,640,420,0x0)", "FillRect(Work,0,0,640,60,0x0)",
                   "FillRect(Work,0,420,640,480,0x0)"},
                  ShotFront(19, 135, 11),
                  {"BlitFaded(Back,0,0,Work,128)"}}));
  const std::vector<std::string> first = CallsAt(h, 88, 0);
  EXPECT_EQ(first[0], ShotBack(-458)[0]);
  EXPECT_EQ(first.back(), "BlitFaded(Back,0,0,Work,255)");
  const std::vector<std::string> last = CallsAt(h, 88, 699);
  EXPECT_EQ(last[0], ShotBack(-515)[0]);
  EXPECT_EQ(last[1], ShotBack(-515)[1]);  // the second copy ends at column 484
  EXPECT_EQ(Containing(last, "P84"), std::vector<std::string>{ShotFront(16, 0, 0)[0]});
  EXPECT_EQ(last.back(), "BlitFaded(Back,0,0,Work,1)");
}

// The order of the two random draws matters: taken the other way round, the picture would land at
// 1,63 instead of 3,61. This entry draws straight to Back, so there is no hand-off call.
TEST_F(StripCalls, StillShakesVerticalJitterFirst) {
  // jy = 41 mod 4 = 1, jx = 18467 mod 4 = 3.
  const std::vector<std::string> expected = {
      "ClearSurface(Back)",
      "BlitScaled(Back,3,61,640,360,P85,0,0,640,360)",
  };
  EXPECT_EQ(CallsAt(h, 89, 900), expected);
}

TEST(FragmentCalls, MiddleFrame) {
  SceneHarness h;
  h.LoadActOf(92);
  // t = 3840 of 7680, j = 0: a = 148 - 75; e1 = trunc(-5 sin(3.75 pi)) = 3, e2 = trunc(-5 cos(4.5 pi)) = 0;
  // the second crossfade is halfway: u = 127.
  const std::vector<std::string> expected = {
      "BlitScaled(Work,0,60,640,360,P82,0,0,640,360)",
      "BlitKeyed(Work,385,89,312,331,P81,0,0,312,331,0xff00ff)",
      "BlitKeyed(Work,-45,104,384,316,P80,0,0,384,316,0xff00ff)",
      "BlendAlphaKeyed(Work,-284,137,P75,73,0xff00ff)",
      "BlendAlphaKeyed(Work,412,175,P76,73,0xff00ff)",
      "BlendAlphaKeyed(Work,-183,60,P77,73,0xff00ff)",
      "BlendAlphaKeyed(Work,395,60,P78,73,0xff00ff)",
      "BlendAlphaKeyed(Work,95,364,P79,73,0xff00ff)",
      "BlitKeyed(Work,238,46,354,17,P89,0,0,354,17,0x0)",
      "FillRect(Work,0,0,640,60,0x0)",
      "FillRect(Work,0,420,640,480,0x0)",
      "BlendAlphaKeyed(Work,220,60,P128,128,0x0)",
      "BlendAlphaKeyed(Work,464,60,P89,127,0x0)",
      "BlitScaled(Back,0,0,640,480,Work,0,0,640,480)",
  };
  // The whole frame is compared, which fixes the layering: fragments over the large pictures, then
  // the strip, the bars, and the captions on top of the bars.
  EXPECT_EQ(CallsAt(h, 92, 3840), expected);
}

// Here j is t mod 4 and alpha is 148 + j - 150*t/7680, held at 0 or above. The strip stands at x =
// 238 - e2 + j and y = 49 - e1 + j. At t = 3, e2 is -4.99 truncated to -4, so x = 238 + 4 + 3 =
// 245.
TEST(FragmentCalls, FragmentAlphaAndWobble) {
  SceneHarness h;
  h.LoadActOf(92);
  struct Case {
    uint32_t t;
    int alpha;
    std::string strip;
  };
  const Case cases[] = {
      {0, 148, "BlitKeyed(Work,243,49,354,17,P89,0,0,354,17,0x0)"},     // e1 = 0, e2 = -5
      {3, 151, "BlitKeyed(Work,245,52,354,17,P89,0,0,354,17,0x0)"},     // j = 3, e2 = -4
      {512, 138, "BlitKeyed(Work,237,54,354,17,P89,0,0,354,17,0x0)"},    // e1 = -5, e2 = 1
      {1024, 128, "BlitKeyed(Work,234,49,354,17,P89,0,0,354,17,0x0)"},  // e1 = 0, e2 = 4
      {7629, 0, ""},   // j = 1: 148 + 1 - 149
      {7631, 2, ""},   // j = 3
      {7632, 0, ""},   // j = 0 would go below 0
      {7679, 2, ""},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> calls = CallsAt(h, 92, c.t);
    const std::vector<std::string> fragment = Containing(calls, ",P75,");
    // Guards the fragment[0] access below. The commas in the search text keep it to the picture
    // argument.
    ASSERT_EQ(fragment.size(), 1u);
    // The leading comma makes the whole number count, so an expected 0 can't match the end of 10.
    const std::string suffix = "," + std::to_string(c.alpha) + ",0xff00ff)";
    EXPECT_EQ(fragment[0].substr(fragment[0].size() - suffix.size()), suffix) << "t=" << c.t;
    if (!c.strip.empty()) {
      // Picked by index because picture 89 is also the third caption, so a search by picture could
      // return two calls.
      EXPECT_EQ(calls[8], c.strip) << "t=" << c.t;
    }
  }
}

// Each 1536 ms window fades one caption in with u = (t mod 1536)*255/1536 while the one before
// fades out with 255 - u. Overlapping alphas therefore add up to 255, as in 1 + 254 at 3071. The
// last window, from 6144, has none.
TEST(FragmentCalls, CaptionWindows) {
  SceneHarness h;
  h.LoadActOf(92);
  const std::string first = "BlendAlphaKeyed(Work,0,60,P127,";
  const std::string second = "BlendAlphaKeyed(Work,220,60,P128,";
  const std::string third = "BlendAlphaKeyed(Work,464,60,P89,";
  struct Case {
    uint32_t t;
    std::vector<std::string> captions;
  };
  const Case cases[] = {
      {0, {first + "0,0x0)"}},
      {1535, {first + "254,0x0)"}},
      {1536, {first + "255,0x0)", second + "0,0x0)"}},
      {3071, {first + "1,0x0)", second + "254,0x0)"}},
      {3072, {second + "255,0x0)", third + "0,0x0)"}},
      {4607, {second + "1,0x0)", third + "254,0x0)"}},
      {4608, {third + "255,0x0)"}},
      {6143, {third + "1,0x0)"}},
      {6144, {}},
      {7679, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls = CallsAt(h, 92, c.t);
    // The captions come after the bars and before the hand-off.
    const std::vector<std::string> captions(calls.begin() + 11, calls.end() - 1);
    // Nine picture layers and two bars fill indices 0 to 10, so captions start at 11. With no
    // caption showing, index 11 is the hand-off itself and the range is empty, matching the {}
    // rows.
    EXPECT_EQ(captions, c.captions) << "t=" << c.t;
  }
}

}  // namespace
