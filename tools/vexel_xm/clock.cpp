// clock.cpp — song times as text.
#include "tools/vexel_xm/clock.h"

#include <cstdio>

std::string XmClock(uint64_t frames, int rate) {
  // Adding half of rate before dividing rounds to nearest: at 44100 Hz, 2204 frames give 0 tenths
  // and 2205 give 1. rate must not be zero.
  const uint64_t tenths = (frames * 10 + uint64_t(rate) / 2) / uint64_t(rate);
  char text[32];
  // Splitting already rounded tenths lets 59.96 s carry to 1:00.0.
  std::snprintf(text, sizeof text, "%llu:%02llu.%llu", (unsigned long long)(tenths / 600),
                (unsigned long long)(tenths / 10 % 60), (unsigned long long)(tenths % 10));
  return text;
}

std::string XmClockShort(uint64_t frames, int rate) {
  const uint64_t seconds = frames / uint64_t(rate);
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu", (unsigned long long)(seconds / 60),
                (unsigned long long)(seconds % 60));
  return text;
}
