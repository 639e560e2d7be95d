// scene_harness.cpp — a headless display and the generated archive for single scene calls.
#include "tests/support/scene_harness.h"

#include <gtest/gtest.h>

#include "scenes/scenes.h"
#include "shell/headless_show.h"
#include "shell/show_run.h"

// Opens a headless stage on the generated archive, then runs single scenes by filling in the Show
// fields the sequencer would supply and calling the timeline's function directly.
std::string GeneratedDataDir() { return VEXEL_TEST_BINARY_DIR; }

SceneHarness::SceneHarness() : backend(0) {
  OpenSceneStage(backend, GeneratedDataDir());
  EXPECT_NE(Show.AssetArchive, nullptr) << "kwo.dat was not generated in " << GeneratedDataDir();
}

SceneHarness::~SceneHarness() { EndShow(); }

void SceneHarness::Call(int entry, uint32_t t) { Call(entry, t, uint32_t(Timeline[entry].DurationMs)); }

void SceneHarness::Call(int entry, uint32_t t, uint32_t d) {
  // Set anew for each call, since a scene may zero SceneDurationMs to end itself.
  Show.TimelineIndex = uint32_t(entry);
  Show.SceneElapsedMs = t;
  Show.SceneDurationMs = d;
  Timeline[entry].Scene();
}

// Without the leading colons this would call itself forever.
void SceneHarness::LoadActOf(int entry) { ::LoadActOf(entry); }

// Drops the top byte, so 0x80030201 compares as 0x030201.
uint32_t SceneHarness::Pixel(const Surface* s, int x, int y) const { return SurfaceRow(s, uint32_t(y))[x] & 0xFFFFFF; }
