// calls_expect.h — small helpers for the call-list tests of the scenes: printf-style lines in
// the recorder's notation, one recorded frame, and the act's pictures' lifetime checks.
#pragma once
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "assets/picture_table.h"
#include "tests/support/recording_render.h"
#include "tests/support/scene_harness.h"

// A recorded line, e.g. L("BlitFaded(Back,0,0,Work,%d)", level).
inline std::string L(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

// The hand-offs of the finished frame, as recorded.
inline std::string PlainHandOff() { return "BlitScaled(Back,0,0,640,480,Work,0,0,640,480)"; }
inline std::string FadedHandOff(int level) { return L("BlitFaded(Back,0,0,Work,%d)", level); }
inline std::string WhiteFlashLine(int amount) {
  return L("TintRect(Work,0,0,640,480,%d,0xffffff)", amount);
}
inline std::vector<std::string> BarLines() {
  return {"FillRect(Work,0,0,640,60,0x0)", "FillRect(Work,0,420,640,480,0x0)"};
}

// Every call test starts the generator from this state. Its first values are
// 68, 6151, 18175, 22398, 3382, 14369, 3609, 5940, 27982, 8047, 4522, 28497: neighbours differ
// in their low bits, so drawing a y offset after its x offset shows in the call list.
constexpr uint32_t CallTestSeed = 9;

// Generator states whose next values are known: from 1 the generator gives 41, 18467, 6334,
// 26500, 19169, 15724, ...; the other two states start that sequence one and two calls in.
constexpr uint32_t From41 = 1;
constexpr uint32_t From18467 = 2745024;
constexpr uint32_t From6334 = 3357800067u;

// The generator's state after n draws from `state` (its recurrence, for counting draws).
constexpr uint32_t StateAfterDraws(uint32_t state, int n) {
  for (int i = 0; i < n; ++i) state = state * 214013u + 2531011u;
  return state;
}

// One call of the scene of `entry` at t (d = the entry's duration), as recorded.
inline std::vector<std::string> RecordFrame(SceneHarness& harness, int entry, uint32_t t) {
  Show.SceneRandomState = CallTestSeed;
  RecordingClear();
  harness.Call(entry, t);
  return RecordedCalls();
}

// Picture n is loaded at the size the picture table gives it. The size is what shows a wrong
// decoder: a TGA read as a PCX comes out 1 x 1 and a PCX read as a TGA 72 x 72, not null.
inline void ExpectLoadedAsTabled(int n) {
  const Surface* s = Show.Pictures[n];
  ASSERT_NE(s, nullptr) << "picture " << n;
  EXPECT_EQ(int(s->width), kCatalogue[n].width) << "picture " << n;
  EXPECT_EQ(int(s->height), kCatalogue[n].height) << "picture " << n;
}

// A set-up step loads exactly its pictures, each as tabled, draws nothing and ends itself.
inline void ExpectSetUp(SceneHarness& harness, int entry, std::initializer_list<int> pictures) {
  RecordingClear();
  harness.Call(entry, 15);
  EXPECT_EQ(Show.SceneDurationMs, 0u) << "entry " << entry;
  EXPECT_TRUE(RecordedCalls().empty()) << "entry " << entry;
  for (int n : pictures) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    ExpectLoadedAsTabled(n);
  }
}

// A tear-down step releases exactly its pictures, draws nothing and ends itself.
inline void ExpectTearDown(SceneHarness& harness, int entry, std::initializer_list<int> pictures) {
  RecordingClear();
  harness.Call(entry, 15);
  EXPECT_EQ(Show.SceneDurationMs, 0u) << "entry " << entry;
  EXPECT_TRUE(RecordedCalls().empty()) << "entry " << entry;
  for (int n : pictures) EXPECT_EQ(Show.Pictures[n], nullptr) << "entry " << entry << " picture " << n;
}
