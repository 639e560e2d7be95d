// test_calls_flight.cpp — what the flight act's scenes (entries 19 to 24) draw, call by call:
// overlay cycle thresholds, the burst at 700 ms, the glide and the zooming hand-off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/scene.h"
#include "tests/support/call_cases.h"
#include "tests/support/recording_render.h"
#include "tests/support/scene_harness.h"

namespace {

// The overlays' alphas are 5 + value mod 5: 41 gives 6, 18467 gives 7, 6334 gives 9.

const char* const TopBarWork = "FillRect(Work,0,0,640,60,0x0)";
// The numbers of FillRect are left, top, right and bottom edges, unlike those of the blits, which
// end in a width and a height. This bar is therefore 60 rows high, and the two bars leave rows 60
// to 419 for the picture.
const char* const BottomBarWork = "FillRect(Work,0,420,640,480,0x0)";
// Entry 23 puts its bars on Back after the hand-off, because that hand-off enlarges a part of
// Work. With a source window that starts at row 10 and is 460 rows high, the picture's top edge at
// row 60 lands at (60 - 10) * 480 / 460, about row 52, so bars drawn on Work would be displaced
// too.
const char* const TopBarBack = "FillRect(Back,0,0,640,60,0x0)";
const char* const BottomBarBack = "FillRect(Back,0,420,640,480,0x0)";

// The instantiation registers this suite as Flight/FlightCalls, apart from the plain tests below
// that share the bare name.
class FlightCalls : public ::testing::TestWithParam<CallCase> {};

// The overlay picture depends on k = t mod P. The cases of entries 22 and 23 fit P = 60 with the
// picture order of entry 20: 154 up to 20, 153 up to 40, then 152. So 699 gives k = 39 and picture
// 153, 1999 gives 19 and 154, and 4739 gives 59 and 152.
TEST_P(FlightCalls, DrawsTheScript) {
  ExpectCalls(GetParam(), 20);
}

// The first random value decides the flicker and the second sets the overlay's alpha, so the first
// is used up even when picture 32 is not drawn. From41 spends 41 on no flicker and 18467 on alpha
// 5 + 2 = 7; From18467 spends 18467 on a flicker and 6334 on alpha 5 + 4 = 9.
std::vector<std::string> Scene20(const std::string& overlay, const std::string& handOff, bool flicker) {
  std::vector<std::string> calls = {"ClearSurface(Work)", "BlitScaled(Work,0,60,0,0,P31,0,0,0,0)"};
  // The flicker lies under the overlay, so its call must be added before it; the comparison is
  // sensitive to order.
  if (flicker) calls.push_back("BlendAlpha(Work,0,60,P32,50)");
  calls.push_back(overlay);
  // Below 2500 ms the hand-off is a fade at level floor(255 t / 2500): 2410 gives 245 and 2420
  // gives 246. At exactly 2500 it is already the plain hand-off.
  calls.push_back(handOff);
  return calls;
}

// With neither flicker nor fade, the overlay line is all that varies between the cases of entry
// 21. Its alpha comes from the frame's single random value.
std::vector<std::string> Scene21(const char* overlay) {
  // Picture 28 is keyed, so picture 29 has to be drawn first to show through the parts of 28 that
  // have the key colour.
  return {"ClearSurface(Work)", "BlitScaled(Work,118,60,0,0,P29,0,0,0,0)",
          "BlitKeyed(Work,0,60,0,0,P28,0,0,0,0,0xff0000)", overlay, PlainHandOff()};
}

// Picture 34 follows x = floor(320 t / 700) before and after the burst: 6 at t = 15, 319 at 699,
// 320 at 700, 913 at 1999. The bars come after the fragments and so cover those below row 420. In
// entry 23 the figure's positions fit 190 + floor(460 (4750 - t) / 4750): 386 gives 190 + 422 =
// 612 and 4739 gives 191. The zoom window stays centred with halves cut off, so width 311 gives x
// = floor(329 / 2) = 164.
INSTANTIATE_TEST_SUITE_P(
    Flight, FlightCalls,
    ::testing::Values(
        // Entry 20: P = 30, k <= 10: 154, 11..20: 153, >= 21: 152; fade-in over 2500.
        CallCase{"entry 20 k=10", 20, 2410, From41,
                 Scene20("BlendAlphaKeyed(Work,0,60,P154,7,0x0)", "BlitFaded(Back,0,0,Work,245)",
                         false)},
        CallCase{"entry 20 k=11 with flicker", 20, 2411, From18467,
                 Scene20("BlendAlphaKeyed(Work,0,60,P153,9,0x0)", "BlitFaded(Back,0,0,Work,245)",
                         true)},
        CallCase{"entry 20 k=20", 20, 2420, From41,
                 Scene20("BlendAlphaKeyed(Work,0,60,P153,7,0x0)", "BlitFaded(Back,0,0,Work,246)",
                         false)},
        CallCase{"entry 20 k=21, faded in", 20, 2511, From41,
                 Scene20("BlendAlphaKeyed(Work,0,60,P152,7,0x0)", PlainHandOff(), false)},
        CallCase{"entry 20 at 2500 exactly", 20, 2500, From41,
                 Scene20("BlendAlphaKeyed(Work,0,60,P154,7,0x0)", PlainHandOff(), false)},
        // Entry 21: P = 60, k <= 20: 153, 21..40: 152, >= 41: 154.
        CallCase{"entry 21 k=20", 21, 20, From41,
                 Scene21("BlendAlphaKeyed(Work,0,60,P153,6,0x0)")},
        CallCase{"entry 21 k=21", 21, 81, From41,
                 Scene21("BlendAlphaKeyed(Work,0,60,P152,6,0x0)")},
        CallCase{"entry 21 k=40", 21, 640, From18467,
                 Scene21("BlendAlphaKeyed(Work,0,60,P152,7,0x0)")},
        CallCase{"entry 21 k=41", 21, 401, From41,
                 Scene21("BlendAlphaKeyed(Work,0,60,P154,6,0x0)")},
        // Entry 22: no clear; the burst at 700.
        CallCase{"entry 22 first frame",
                 22,
                 15,
                 From41,
                 {"BlitScaled(Work,118,60,0,0,P29,0,0,0,0)",
                  "BlendAlphaKeyed(Work,6,329,P34,100,0xff00f0)",
                  "BlitKeyed(Work,0,60,0,0,P28,0,0,0,0,0xff0000)", TopBarWork, BottomBarWork,
                  "BlendAlphaKeyed(Work,0,60,P154,6,0x0)", PlainHandOff()}},
        CallCase{"entry 22 just before the burst",
                 22,
                 699,
                 From41,
                 {"BlitScaled(Work,118,60,0,0,P29,0,0,0,0)",
                  "BlendAlphaKeyed(Work,319,280,P34,100,0xff00f0)",
                  "BlitKeyed(Work,0,60,0,0,P28,0,0,0,0,0xff0000)", TopBarWork, BottomBarWork,
                  "BlendAlphaKeyed(Work,0,60,P153,6,0x0)", PlainHandOff()}},
        CallCase{"entry 22 the burst",
                 22,
                 700,
                 From41,
                 {"BlitScaled(Work,0,60,0,0,P30,0,0,0,0)",
                  "BlitKeyed(Work,320,280,0,0,P34,0,0,0,0,0xff00f0)",
                  "BlitKeyed(Work,292,263,0,0,P23,0,0,0,0,0xff01f7)",
                  "BlitKeyed(Work,296,301,0,0,P24,0,0,0,0,0xff01f7)",
                  "BlitKeyed(Work,338,291,0,0,P25,0,0,0,0,0xff01f7)",
                  "BlitKeyed(Work,279,293,0,0,P26,0,0,0,0,0xff01f7)",
                  "BlitKeyed(Work,329,247,0,0,P27,0,0,0,0,0xff01f7)", TopBarWork, BottomBarWork,
                  "BlendAlphaKeyed(Work,0,60,P153,6,0x0)", PlainHandOff()}},
        CallCase{"entry 22 last frame: fragments fallen out of the band",
                 22,
                 1999,
                 From41,
                 {"BlitScaled(Work,0,60,0,0,P30,0,0,0,0)",
                  "BlitKeyed(Work,913,455,0,0,P34,0,0,0,0,0xff00f0)",
                  "BlitKeyed(Work,76,532,0,0,P23,0,0,0,0,0xff01f7)",
                  "BlitKeyed(Work,37,570,0,0,P24,0,0,0,0,0xff01f7)",
                  "BlitKeyed(Work,554,560,0,0,P25,0,0,0,0,0xff01f7)",
                  "BlitKeyed(Work,117,562,0,0,P26,0,0,0,0,0xff01f7)",
                  "BlitKeyed(Work,653,516,0,0,P27,0,0,0,0,0xff01f7)", TopBarWork, BottomBarWork,
                  "BlendAlphaKeyed(Work,0,60,P154,6,0x0)", PlainHandOff()}},
        // Entry 23: figure alpha 5 + value mod 10 (18467 gives 12, 6334 gives 9).
        CallCase{"entry 23 inset switches to picture 21, figure gliding",
                 23,
                 386,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,0,60,640,360,P33,0,0,640,360)",
                  "BlitScaled(Work,252,203,71,37,P21,0,0,71,37)",
                  "BlendAlphaKeyed(Work,0,60,P153,6,0x0)",
                  "BlendAlphaKeyed(Work,612,95,P131,12,0x0)",
                  "BlitScaled(Back,0,0,640,480,Work,13,10,614,460)", TopBarBack, BottomBarBack}},
        CallCase{"entry 23 inset still picture 20 at 385",
                 23,
                 385,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,0,60,640,360,P33,0,0,640,360)",
                  "BlitScaled(Work,252,203,71,37,P20,0,0,71,37)",
                  "BlendAlphaKeyed(Work,0,60,P153,6,0x0)",
                  "BlendAlphaKeyed(Work,612,95,P131,12,0x0)",
                  "BlitScaled(Back,0,0,640,480,Work,13,10,614,460)", TopBarBack, BottomBarBack}},
        CallCase{"entry 23 at d - 750: inset not yet 22, figure at rest",
                 23,
                 4750,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,0,60,640,360,P33,0,0,640,360)",
                  "BlitScaled(Work,252,203,71,37,P20,0,0,71,37)",
                  "BlendAlphaKeyed(Work,0,60,P154,6,0x0)",
                  "BlendAlphaKeyed(Work,190,95,P131,12,0x0)",
                  "BlitScaled(Back,0,0,640,480,Work,164,123,311,233)", TopBarBack, BottomBarBack}},
        CallCase{"entry 23 shortly before d - 750: figure one pixel away, frame 130",
                 23,
                 4739,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,0,60,640,360,P33,0,0,640,360)",
                  "BlitScaled(Work,252,203,71,37,P20,0,0,71,37)",
                  "BlendAlphaKeyed(Work,0,60,P152,6,0x0)",
                  "BlendAlphaKeyed(Work,191,95,P130,12,0x0)",
                  "BlitScaled(Back,0,0,640,480,Work,164,123,312,234)", TopBarBack, BottomBarBack}},
        CallCase{"entry 23 last 750 ms: inset 22, figure frame 130",
                 23,
                 4771,
                 From18467,
                 {"ClearSurface(Work)", "BlitScaled(Work,0,60,640,360,P33,0,0,640,360)",
                  "BlitScaled(Work,252,203,71,37,P22,0,0,71,37)",
                  "BlendAlphaKeyed(Work,0,60,P153,7,0x0)",
                  "BlendAlphaKeyed(Work,190,95,P130,9,0x0)",
                  "BlitScaled(Back,0,0,640,480,Work,165,124,310,232)", TopBarBack, BottomBarBack}}));

// Every frame draws exactly its random values (flicker, overlay alpha, figure alpha), so the
// scenes after it see the generator where they expect it.
TEST(FlightCalls, RandomValuesPerFrame) {
  SceneHarness harness;
  harness.LoadActOf(20);
  // Entry 22 is tried on both sides of the burst because its two halves draw different pictures
  // yet must use the same number of values. Entry 20 is tried after its fade-in, where the flicker
  // still takes one.
  const struct {
    int entry;
    uint32_t t;
    int calls;
  } cases[] = {{20, 3000, 2}, {21, 300, 1}, {22, 300, 1}, {22, 1500, 1}, {23, 3000, 2}};
  for (const auto& c : cases) {
    // The state is set again for each case, so a wrong count in one entry does not spoil the next.
    Show.SceneRandomState = From41;
    harness.Call(c.entry, c.t);
    EXPECT_EQ(Show.SceneRandomState, StateAfterDraws(From41, c.calls)) << "entry " << c.entry << " t " << c.t;
  }
}

TEST(FlightCalls, SetUpAndTearDownOfThePictures) {
  SceneHarness harness;
  // A named list keeps its array alive until the test ends, so both calls can use it. Pictures
  // 130, 131 and 152 to 154 are also loaded by the act that entry 25 sets up, so each act has to
  // load and release them itself.
  const std::initializer_list<int> act = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                          31, 32, 33, 34, 152, 153, 154, 130, 131};
  ExpectSetUp(harness, 19, act);
  ASSERT_NE(Show.Pictures[33], nullptr);
  // Entry 23 reads a 640 by 360 source rectangle from this picture, so a larger picture is fine
  // but a smaller one would be read past its edge.
  EXPECT_GE(Show.Pictures[33]->width, 640u);
  EXPECT_GE(Show.Pictures[33]->height, 360u);
  ExpectTearDown(harness, 24, act);
}

}  // namespace
