// test_scenes_set_up_steps.cpp — every self-ending step of the timeline in the show's order,
// on the generated archive: each picture a set-up step decodes comes out at the size the
// picture table gives it (so with the table's decoder), and the tear-downs leave nothing held.
#include <gtest/gtest.h>

#include <set>

#include "assets/picture_table.h"
#include "tests/support/scene_harness.h"

namespace {

TEST(SetUpSteps, EveryPictureIsDecodedAtItsTabledSizeAndReleasedAgain) {
  SceneHarness harness;
  ASSERT_NE(Show.AssetArchive, nullptr);
  std::set<int> everLoaded;
  for (int e = 1; e < TimelineLength && Timeline[e].Scene; ++e) {
    if (Timeline[e].DurationMs != SelfEnding || e == 107) continue;  // 107 frees the archive
    SCOPED_TRACE("entry " + std::to_string(e));
    harness.Call(e, 15, uint32_t(SelfEnding));
    EXPECT_EQ(Show.SceneDurationMs, 0u);
    ASSERT_NE(Show.DirectDrawDevice, nullptr) << "a set-up step failed";
    for (int n = 0; n < PictureCount; ++n) {
      const Surface* s = Show.Pictures[n];
      if (!s) continue;
      everLoaded.insert(n);
      EXPECT_EQ(int(s->width), kCatalogue[n].width) << "picture " << n;
      EXPECT_EQ(int(s->height), kCatalogue[n].height) << "picture " << n;
    }
  }
  for (int n = 0; n < PictureCount; ++n) {
    EXPECT_EQ(Show.Pictures[n], nullptr) << "picture " << n << " is still held after the last act";
    // The table's `loaded` says which pictures the show decodes; the steps agree with it.
    EXPECT_EQ(everLoaded.count(n) == 1, kCatalogue[n].loaded) << "picture " << n;
  }
  EXPECT_TRUE(harness.backend.errors.empty());
}

}  // namespace
