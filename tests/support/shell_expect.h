// shell_expect.h — what the tests of the shell check after an orderly shutdown: the window,
// the display device and its surfaces, and the song are gone, full screen is left and the
// cursor is back.
#pragma once
#include <gtest/gtest.h>

#include "music/sound.h"
#include "platform/headless/headless.h"
#include "show/display.h"
#include "show/music_hookup.h"

inline void ExpectDisplayShutDown(const HeadlessBackend& backend) {
  EXPECT_EQ(Show.MainWindow, nullptr);
  EXPECT_EQ(Show.DirectDrawDevice, nullptr);
  EXPECT_EQ(Show.PrimarySurface, nullptr);
  EXPECT_EQ(Show.BackBuffer, nullptr);
  EXPECT_EQ(Show.WorkBuffer, nullptr);
  EXPECT_EQ(Show.Soundtrack, nullptr);
  EXPECT_FALSE(backend.windowOpen);
  EXPECT_FALSE(backend.fullscreen);
  EXPECT_TRUE(backend.cursorShown);
}
