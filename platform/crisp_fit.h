// crisp_fit.h — where the 4:3 picture goes on a screen or video frame of any size, and by
// which steps it gets there: the rule shared by the window, full screen and the video export.
#pragma once
#include <cstdint>

// How the picture is enlarged. Sharp: the largest whole multiple that fits (nearest neighbour,
// every pixel an exact square block), then one smooth step for the rest, so edges stay crisp
// without the uneven columns plain nearest gives at 2.25x. Nearest: nearest neighbour all the
// way. Linear: one smooth step (soft, as the window scaled before).
enum class ScalingMode { Sharp, Nearest, Linear };

// "sharp", "nearest" or "linear"; false for anything else.
bool ParseScalingMode(const char* text, ScalingMode* mode);

struct CrispFit {
  int x = 0, y = 0, w = 0, h = 0;  // the picture's rectangle; outside it the bars are black
  int multiple = 1;                // the whole-multiple step, at least 1
};

// The largest rectangle of the source's aspect that fits dstW x dstH, centred (a leftover odd
// pixel goes to the right or bottom bar), and the largest whole multiple of the source that
// fits inside that rectangle. Sizes must be positive.
CrispFit FitCrisp(int srcW, int srcH, int dstW, int dstH);
