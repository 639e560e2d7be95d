// clock.h — song times as vexel-xm prints them.
#pragma once
#include <cstdint>
#include <string>

// frames at rate as minutes, seconds and tenths, rounded to the nearest tenth: "3:19.6".
std::string XmClock(uint64_t frames, int rate);
// The same to the whole second, rounded down as a running clock is: "3:19".
std::string XmClockShort(uint64_t frames, int rate);
