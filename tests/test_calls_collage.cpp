// test_calls_collage.cpp — what the collage scenes (entries 11 to 18) draw, call by call: the
// layers each scene adds, the shiver ranges, the flash and the closing fade.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scenes/scene.h"
#include "tests/support/call_cases.h"
#include "tests/support/recording_render.h"
#include "tests/support/scene_harness.h"

namespace {

// These six pieces have fixed places. The shivering pieces go through BlendSourceAlpha with random
// offsets, so each case spells them out. No expected list here has a ClearSurface, so the
// background must come first to paint over the previous frame.
const char* const Background = "BlitScaled(Work,0,0,0,0,P19,0,0,0,0)";
const char* const Piece13 = "BlitScaled(Work,209,140,0,0,P13,0,0,0,0)";
const char* const Piece16 = "BlitScaled(Work,347,138,0,0,P16,0,0,0,0)";
const char* const Piece129 = "BlitScaled(Work,410,273,0,0,P129,0,0,0,0)";
// Pieces 14 and 12 join in entry 16 and use no random values, which is why entries 15, 16 and 17
// all need six per frame.
const char* const Piece14 = "BlitScaled(Work,30,120,0,0,P14,0,0,0,0)";
const char* const Piece12 = "BlitScaled(Work,460,139,0,0,P12,0,0,0,0)";

// The instantiation registers this suite as Collage/CollageCalls, so the plain tests below that
// reuse the bare name form a separate suite without parameters.
class CollageCalls : public ::testing::TestWithParam<CallCase> {};

TEST_P(CollageCalls, DrawsTheScript) {
  ExpectCalls(GetParam(), 12);
}

// Flash amounts follow 255 - floor(255 t / 500): t = 15 gives 255 - 7 = 248, t = 399 gives 255 -
// 203 = 52, and from 500 on the tint call is absent. The closing fade follows 255 - floor(255 (t -
// 1300) / 2000): 1301 gives 255 and 3299 gives 255 - 254 = 1. Random values go to pictures 15, 17
// and 18 in that order, x before y; in entry 14 the pair (2, 1) moves picture 17 from (188, 324)
// to (190, 325).
INSTANTIATE_TEST_SUITE_P(
    Collage, CollageCalls,
    ::testing::Values(
        CallCase{"background alone, nearly white",
                 12,
                 15,
                 From41,
                 {Background, "TintRect(Work,0,0,640,480,248,0xffffff)", PlainHandOff()}},
        CallCase{"flash almost cleared", 12, 499, From41,
                 {Background, "TintRect(Work,0,0,640,480,1,0xffffff)", PlainHandOff()}},
        CallCase{"flash over", 12, 500, From41, {Background, PlainHandOff()}},
        // Jitter of the newest shivering piece is mod 3: 41 and 18467 both give 2.
        CallCase{"first pair, flash never clears",
                 13,
                 399,
                 From41,
                 {Background, "BlendSourceAlpha(Work,2,2,P15)", Piece13,
                  "TintRect(Work,0,0,640,480,52,0xffffff)", PlainHandOff()}},
        // 6334, 26500 mod 2 place picture 15 at (0, 0); 19169, 15724 mod 3 give (2, 1).
        CallCase{"second pair, picture 17 shivers by up to two",
                 14,
                 200,
                 From6334,
                 {Background, "BlendSourceAlpha(Work,0,0,P15)", Piece13,
                  "BlendSourceAlpha(Work,190,325,P17)", Piece16,
                  "TintRect(Work,0,0,640,480,153,0xffffff)", PlainHandOff()}},
        // 41, 18467 | 6334, 26500 | 19169, 15724, all mod 2.
        CallCase{"third pair",
                 15,
                 300,
                 From41,
                 {Background, "BlendSourceAlpha(Work,1,1,P15)", Piece13,
                  "BlendSourceAlpha(Work,188,324,P17)", Piece16, Piece129,
                  "BlendSourceAlpha(Work,412,322,P18)", "TintRect(Work,0,0,640,480,102,0xffffff)",
                  PlainHandOff()}},
        // 18467, 6334 | 26500, 19169 | 15724, 11478.
        CallCase{"fourth pair",
                 16,
                 450,
                 From18467,
                 {Background, "BlendSourceAlpha(Work,1,0,P15)", Piece13,
                  "BlendSourceAlpha(Work,188,325,P17)", Piece16, Piece129,
                  "BlendSourceAlpha(Work,411,322,P18)", Piece14, Piece12,
                  "TintRect(Work,0,0,640,480,26,0xffffff)", PlainHandOff()}},
        CallCase{"complete collage, no flash, unfaded until d - 2000",
                 17,
                 1300,
                 From41,
                 {Background, "BlendSourceAlpha(Work,1,1,P15)", Piece13,
                  "BlendSourceAlpha(Work,188,324,P17)", Piece16, Piece129,
                  "BlendSourceAlpha(Work,412,322,P18)", Piece14, Piece12, PlainHandOff()}},
        CallCase{"fade-out begins",
                 17,
                 1301,
                 From41,
                 {Background, "BlendSourceAlpha(Work,1,1,P15)", Piece13,
                  "BlendSourceAlpha(Work,188,324,P17)", Piece16, Piece129,
                  "BlendSourceAlpha(Work,412,322,P18)", Piece14, Piece12,
                  "BlitFaded(Back,0,0,Work,255)"}},
        CallCase{"fade-out ends near 0",
                 17,
                 3299,
                 From41,
                 {Background, "BlendSourceAlpha(Work,1,1,P15)", Piece13,
                  "BlendSourceAlpha(Work,188,324,P17)", Piece16, Piece129,
                  "BlendSourceAlpha(Work,412,322,P18)", Piece14, Piece12,
                  "BlitFaded(Back,0,0,Work,1)"}}));

// The shiver never moves a piece left or up, and mod 2 moves it by at most one pixel:
// over many frames every offset stays in range and each in-range value turns up.
TEST(CollageCalls, ShiverStaysWithinItsRange) {
  SceneHarness harness;
  harness.LoadActOf(12);
  // A fixed start state makes the sequence repeatable, so the demand that all nine offsets turn up
  // gives the same result on each run.
  Show.SceneRandomState = 12345;
  bool seen[3][3] = {};
  for (uint32_t i = 0; i < 200; ++i) {
    RecordingClear();
    // Here t runs from 15 to 214. Entry 13 is used because picture 15 is its newest piece and
    // moves by mod 3; from entry 14 on it moves by mod 2.
    harness.Call(13, 15 + i % 385);
    // Call 0 is the background, so call 1 is picture 15.
    const std::string& call = RecordedCalls().at(1);
    int x = -1, y = -1;
    ASSERT_EQ(std::sscanf(call.c_str(), "BlendSourceAlpha(Work,%d,%d,P15)", &x, &y), 2) << call;
    // This must abort the test rather than just record a failure, because x and y index the 3 by 3
    // array next.
    ASSERT_TRUE(x >= 0 && x <= 2 && y >= 0 && y <= 2) << call;
    seen[x][y] = true;
  }
  // The generator carries on from the first loop. The times cover entry 17 both before and during
  // its closing fade.
  for (uint32_t t = 15; t < 3300; t += 15) {
    RecordingClear();
    harness.Call(17, t);
    int x = -1, y = -1;
    // Picture 18 is call 6, after the background and pictures 15, 13, 17, 16 and 129. The fade
    // changes just the last call, so the index holds for the whole scene.
    ASSERT_EQ(
        std::sscanf(RecordedCalls().at(6).c_str(), "BlendSourceAlpha(Work,%d,%d,P18)", &x, &y), 2);
    ASSERT_TRUE(x >= 411 && x <= 412 && y >= 322 && y <= 323) << RecordedCalls().at(6);
  }
  for (const auto& row : seen) {
    for (bool s : row) EXPECT_TRUE(s);
  }
}

// Every frame draws exactly its random values (two per shivering piece), so the scenes after
// it see the generator where they expect it.
TEST(CollageCalls, RandomValuesPerFrame) {
  SceneHarness harness;
  harness.LoadActOf(12);
  const struct {
    int entry;
    uint32_t t;
    int calls;
  } cases[] = {{12, 500, 0}, {13, 200, 2}, {14, 200, 4}, {15, 200, 6}, {16, 200, 6},
               {17, 2000, 6}};
  for (const auto& c : cases) {
    Show.SceneRandomState = From41;
    harness.Call(c.entry, c.t);
    // Comparing the generator's state, not a drawn position, reveals a value too many or too few
    // even when the picture looks the same.
    EXPECT_EQ(Show.SceneRandomState, StateAfterDraws(From41, c.calls)) << "entry " << c.entry << " t " << c.t;
  }
}

TEST(CollageCalls, SetUpAndTearDownOfThePictures) {
  SceneHarness harness;
  ExpectSetUp(harness, 11, {12, 13, 14, 15, 16, 17, 18, 19, 129});
  // The size checks must sit between set-up and tear-down, while the picture is loaded; the
  // assertion stops the test before a null pointer is read.
  ASSERT_NE(Show.Pictures[19], nullptr);
  // The background has to fill the whole 640 by 480 surface, or remains of older frames would show
  // at its edges.
  EXPECT_EQ(Show.Pictures[19]->width, 640u);
  EXPECT_EQ(Show.Pictures[19]->height, 480u);
  ExpectTearDown(harness, 18, {12, 13, 14, 15, 16, 17, 18, 19, 129});
}

}  // namespace
