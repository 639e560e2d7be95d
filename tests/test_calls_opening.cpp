// test_calls_opening.cpp — what the opening's scenes (entries 1 and 3 to 10) draw, call by call,
// at the thresholds of their zooms, fades and alternations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/scene.h"
#include "tests/support/call_cases.h"
#include "tests/support/recording_render.h"
#include "tests/support/scene_harness.h"

namespace {

// Pins the drawing script of the opening's scenes as recorded text, one table row per moment. A
// row names an entry, a time, a generator state and the exact lines expected in drawing order, and
// the one parameterised test passes it on to ExpectCalls. Scenes that compose in Work end with a
// hand-off to Back, plain or faded, while entries 1, 6 and 9 draw straight into Back and so expect
// no hand-off line. Two plain tests at the end cover what the lines can't show: how far a frame
// moves the shared generator state, and the release of the pictures.
class OpeningCalls : public ::testing::TestWithParam<CallCase> {};

// Runs once for each row of the table below, so a failing row doesn't stop the others. A new
// moment needs only a new row, not new test code.
TEST_P(OpeningCalls, DrawsTheScript) {
  // The 3 is the same for all rows, whichever entry the row draws; the tests below also load their
  // pictures through entry 3.
  ExpectCalls(GetParam(), 3);
}

// Rows are numbered by position in the test names, so a row inserted in the middle renumbers those
// after it. Growing and shrinking pictures stay centred on 640x480: at 3650 in entry 4, width 550
// gives x = (640 - 550) / 2 = 45 and height 101 gives y = 379 / 2 = 189. Its alpha there is 255 -
// 255 * 500 / 3000 = 213, and the flash, twice as short as half the window would suggest, is 255 -
// 255 * 500 / 1000 = 128. In entry 8, y = (480 - 2747) / 2 is -1133, where flooring would give
// -1134.
INSTANTIATE_TEST_SUITE_P(
    Opening, OpeningCalls,
    ::testing::Values(
        CallCase{"black second", 1, 500, From41, {"ClearSurface(Back)"}},
        // Entry 3: w and h of the growing picture from the sine/cosine formulas.
        CallCase{"picture 1 one pixel wide and high",
                 3,
                 7,
                 From41,
                 {"ClearSurface(Work)", "BlendAlphaScaled(Work,319,239,1,1,P1,0,0,640,360,0)", PlainHandOff()}},
        CallCase{"picture 1 halfway, no flicker",
                 3,
                 1000,
                 From41,
                 {"ClearSurface(Work)", "BlendAlphaScaled(Work,158,207,323,66,P1,0,0,640,360,106)",
                  PlainHandOff()}},
        CallCase{"picture 1 nearly fills the band, flickering twin",
                 3,
                 2385,
                 From18467,
                 {"ClearSurface(Work)", "BlendAlphaScaled(Work,8,61,624,357,P1,0,0,640,360,253)",
                  "BlendAlphaScaled(Work,8,61,624,357,P0,0,0,640,360,79)", PlainHandOff()}},
        // Entry 4: window 3150..6150, both bounds excluded; fade-out over the last 500.
        CallCase{"entry 4 at lo: no zoom",
                 4,
                 3150,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,-184,60,0,0,P1,0,0,0,0)", PlainHandOff()}},
        CallCase{"entry 4 just after lo: full-width opaque zoom, white band",
                 4,
                 3151,
                 From18467,
                 {"ClearSurface(Work)", "BlitScaled(Work,-184,60,0,0,P1,0,0,0,0)",
                  "BlendAlpha(Work,-184,60,P0,80)",
                  "BlendAlphaScaledKeyed(Work,0,181,640,118,P6,0,0,0,0,255,0x0)",
                  "TintRect(Work,0,60,640,360,255,0xffffff)", PlainHandOff()}},
        CallCase{"entry 4 mid-flash",
                 4,
                 3650,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,-214,60,0,0,P1,0,0,0,0)",
                  "BlendAlphaScaledKeyed(Work,45,189,550,101,P6,0,0,0,0,213,0x0)",
                  "TintRect(Work,0,60,640,360,128,0xffffff)", PlainHandOff()}},
        CallCase{"entry 4 just before hi: flash cleared but still called with 0",
                 4,
                 6149,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,-361,60,0,0,P1,0,0,0,0)",
                  "BlendAlphaScaledKeyed(Work,269,231,101,18,P6,0,0,0,0,1,0x0)",
                  "TintRect(Work,0,60,640,360,0,0xffffff)", PlainHandOff()}},
        CallCase{"entry 4 at hi: no zoom",
                 4,
                 6150,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,-361,60,0,0,P1,0,0,0,0)", PlainHandOff()}},
        CallCase{"entry 4 at d-500: still plain",
                 4,
                 8800,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,-516,60,0,0,P1,0,0,0,0)", PlainHandOff()}},
        CallCase{"entry 4 fading out",
                 4,
                 9000,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,-528,60,0,0,P1,0,0,0,0)",
                  "BlitFaded(Back,0,0,Work,153)"}},
        // Entry 5: window 2500..5500; fade-in over 500.
        CallCase{"entry 5 fading in",
                 5,
                 100,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,-2,60,0,0,P3,0,0,0,0)",
                  "BlitFaded(Back,0,0,Work,51)"}},
        CallCase{"entry 5 faded in",
                 5,
                 500,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,-11,60,0,0,P3,0,0,0,0)", PlainHandOff()}},
        CallCase{"entry 5 just after lo",
                 5,
                 2501,
                 From18467,
                 {"ClearSurface(Work)", "BlitScaled(Work,-56,60,0,0,P3,0,0,0,0)",
                  "BlendAlpha(Work,-56,60,P2,80)",
                  "BlendAlphaScaledKeyed(Work,0,157,640,166,P7,0,0,0,0,255,0x0)",
                  "TintRect(Work,0,60,640,360,255,0xffffff)", PlainHandOff()}},
        CallCase{"entry 5 just before hi",
                 5,
                 5499,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,-124,60,0,0,P3,0,0,0,0)",
                  "BlendAlphaScaledKeyed(Work,279,229,81,21,P7,0,0,0,0,1,0x0)",
                  "TintRect(Work,0,60,640,360,0,0xffffff)", PlainHandOff()}},
        // Entry 6 with r = 41: (r + t) mod 200 of 100 picks picture 9, of 101 picture 10.
        CallCase{"entry 6 phase exactly 100",
                 6,
                 59,
                 From41,
                 {"ClearSurface(Back)", "BlitScaled(Back,0,61,0,0,P4,0,0,0,0)",
                  "BlitKeyed(Back,200,400,0,0,P8,0,0,0,0,0x0)",
                  "BlitKeyed(Back,488,400,0,0,P9,0,0,0,0,0x0)",
                  "BlitScaled(Back,-306,60,0,0,P3,0,0,0,0)", "FillRect(Back,0,420,515,440,0x0)"}},
        CallCase{"entry 6 phase 101",
                 6,
                 60,
                 From41,
                 {"ClearSurface(Back)", "BlitScaled(Back,0,58,0,0,P4,0,0,0,0)",
                  "BlitKeyed(Back,200,400,0,0,P8,0,0,0,0,0x0)",
                  "BlitKeyed(Back,488,400,0,0,P10,0,0,0,0,0x0)",
                  "BlitScaled(Back,-309,60,0,0,P3,0,0,0,0)", "FillRect(Back,0,420,512,440,0x0)"}},
        // Entry 7: the pan reaches the right end (sx 218, window 580x326) a quarter in, at 1250.
        CallCase{"entry 7 at the right end of the pan",
                 7,
                 1250,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,0,60,640,360,P4,218,17,580,326)",
                  "BlendAlphaScaled(Work,0,60,640,360,P5,218,17,580,326,51)",
                  "BlitKeyed(Work,200,400,0,0,P8,0,0,0,0,0x0)",
                  "BlitKeyed(Work,488,400,0,0,P9,0,0,0,0,0x0)", PlainHandOff()}},
        CallCase{"entry 7 swinging back, shaken up two rows",
                 7,
                 1500,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,0,58,640,360,P4,200,16,582,327)",
                  "BlendAlphaScaled(Work,0,58,640,360,P5,200,16,582,327,39)",
                  "BlitKeyed(Work,200,400,0,0,P8,0,0,0,0,0x0)",
                  "BlitKeyed(Work,488,400,0,0,P10,0,0,0,0,0x0)", PlainHandOff()}},
        CallCase{"entry 7 first frame: nearly the left edge",
                 7,
                 15,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,0,61,640,360,P4,2,0,639,359)",
                  "BlendAlphaScaled(Work,0,61,640,360,P5,2,0,639,359,254)",
                  "BlitKeyed(Work,200,400,0,0,P8,0,0,0,0,0x0)",
                  "BlitKeyed(Work,488,400,0,0,P9,0,0,0,0,0x0)", PlainHandOff()}},
        // Entry 8: signed halves truncate toward zero while the picture is larger than the screen.
        CallCase{"entry 8 first frame: ten times larger, white",
                 8,
                 15,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,-531,-1133,1702,2747,P11,0,0,171,276)",
                  "TintRect(Work,0,0,640,480,254,0xffffff)", PlainHandOff()}},
        CallCase{"entry 8 last frame: at its own size in the centre",
                 8,
                 2999,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,234,102,171,276,P11,0,0,171,276)",
                  "TintRect(Work,0,0,640,480,1,0xffffff)", PlainHandOff()}},
        CallCase{"entry 8 one step larger",
                 8,
                 2990,
                 From41,
                 {"ClearSurface(Work)", "BlitScaled(Work,232,98,176,284,P11,0,0,171,276)",
                  "TintRect(Work,0,0,640,480,1,0xffffff)", PlainHandOff()}},
        CallCase{"picture 11 at rest",
                 9,
                 700,
                 From41,
                 {"ClearSurface(Back)", "BlitScaled(Back,234,102,171,276,P11,0,0,171,276)"}}));

// Only the scenes that say so draw random values; each of them one per frame.
TEST(OpeningCalls, RandomValuesPerFrame) {
  // One harness serves all the cases, so the act is loaded once and only the generator state has
  // to be put back between frames.
  SceneHarness harness;
  harness.LoadActOf(3);
  // calls is the number of random values the frame has to draw, not the number of drawing calls.
  // Entries 4 and 5 are sampled at 4000, inside their zoom windows of 3150 to 6150 and 2500 to
  // 5500, where the extra flickering picture can appear.
  const struct {
    int entry;
    uint32_t t;
    int calls;
  } cases[] = {{1, 500, 0}, {3, 1000, 1}, {4, 4000, 1}, {5, 4000, 1}, {6, 100, 1},
               {7, 3000, 1}, {8, 1000, 0}, {9, 700, 0}};
  for (const auto& c : cases) {
    // Must come before the scene call: the state is shared and a frame that draws leaves it
    // advanced, so without the reset the next case would start from the wrong place.
    Show.SceneRandomState = From41;
    harness.Call(c.entry, c.t);
    // Compares the state itself, so a value that is drawn but doesn't show in the picture still
    // counts. With calls = 0 the state has to be From41 untouched. An extra draw matters because
    // it shifts the random values of whatever draws next.
    EXPECT_EQ(Show.SceneRandomState, StateAfterDraws(From41, c.calls)) << "entry " << c.entry;
  }
}

// Declared with TEST, it runs once under the plain suite name, apart from the table rows, which
// run under the Opening prefix. Entry 10 is the step that releases the act, so this test needs its
// own harness with the pictures freshly loaded.
TEST(OpeningCalls, TearDownReleasesTheTwelvePicturesAndEndsItself) {
  SceneHarness harness;
  harness.LoadActOf(3);
  // Handles 0 to 11 inclusive make the twelve pictures. They have to be present first, or finding
  // them null after the release would prove nothing; ASSERT stops the test here in that case.
  for (int n = 0; n <= 11; ++n) ASSERT_NE(Show.Pictures[n], nullptr) << n;
  ExpectTearDown(harness, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  // Called again with every handle already null, it still ends itself.
  harness.Call(10, 15);
  // A duration of 0 is how the step ends itself, and it must not depend on there having been
  // something to release.
  EXPECT_EQ(Show.SceneDurationMs, 0u);
}

}  // namespace
