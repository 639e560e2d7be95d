// sprite_tables.h — the two sprite tables that the sweeping-figure scene changes while it runs.
#pragma once
#include <array>
#include <cstdint>

// A sprite that blinks in at its place and is knocked away when the figure reaches it.
struct PopUpSpriteRecord {
  int32_t X, Y;  // resting top-left corner
  int32_t T;     // time the blink-in starts; overwritten with the time of the hit
  int32_t Hit;   // 0 until the figure reaches it, then 1
  int32_t Picture;
};

// A sprite that slides in from the right edge once the figure has passed its place.
struct ArrivalSpriteRecord {
  int32_t X, Y;   // resting top-left corner
  int32_t Start;  // 0 until the figure has passed, then the time the slide began
  int32_t Picture;
};

constexpr int PopUpSpriteCount = 10;
constexpr int ArrivalSpriteCount = 7;

// Their values when the program starts. The show never puts them back, so the scene plays its
// sweep once per run; a new run (ShowReset) starts from these again.
inline constexpr std::array<PopUpSpriteRecord, PopUpSpriteCount> PopUpSpriteStart = {{
    {450, 150, 500, 0, 165},  {440, 330, 700, 0, 170},  {370, 250, 900, 0, 167},
    {340, 370, 1100, 0, 173}, {300, 100, 1300, 0, 166}, {200, 200, 1500, 0, 163},
    {220, 310, 1700, 0, 171}, {100, 100, 1900, 0, 175}, {100, 230, 2100, 0, 162},
    {50, 350, 2300, 0, 172},
}};

inline constexpr std::array<ArrivalSpriteRecord, ArrivalSpriteCount> ArrivalSpriteStart = {{
    {450, 150, 0, 169}, {433, 290, 0, 177}, {350, 210, 0, 174}, {300, 370, 0, 164},
    {250, 100, 0, 178}, {120, 200, 0, 176}, {100, 310, 0, 168},
}};
