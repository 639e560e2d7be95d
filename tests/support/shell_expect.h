// shell_expect.h — what the tests of the shell check after an orderly shutdown: the window,
// the display device and its surfaces, and the song are gone, full screen is left and the
// cursor is back.
#pragma once
#include <gtest/gtest.h>

#include "music/sound.h"
// After the player's headers: `Song` below is the shell's song.
#include "platform/headless/headless.h"
#include "shell/display.h"
#include "shell/music_hookup.h"

inline void ExpectDisplayShutDown(const HeadlessBackend& backend) {
  EXPECT_EQ(MainWindow, nullptr);
  EXPECT_EQ(DirectDrawDevice, nullptr);
  EXPECT_EQ(PrimarySurface, nullptr);
  EXPECT_EQ(BackBuffer, nullptr);
  EXPECT_EQ(WorkBuffer, nullptr);
  EXPECT_EQ(Song, nullptr);
  EXPECT_FALSE(backend.windowOpen);
  EXPECT_FALSE(backend.fullscreen);
  EXPECT_TRUE(backend.cursorShown);
}
