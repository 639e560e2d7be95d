// act_sprites.h — the two sprite tables that the sweeping-figure scene changes while it runs.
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

// Hold their start values when the program starts; the show never resets them, so the
// scene plays its sweep once per program run.
extern std::array<PopUpSpriteRecord, PopUpSpriteCount> PopUpSprite;
extern std::array<ArrivalSpriteRecord, ArrivalSpriteCount> ArrivalSprite;

// Puts both tables back to their start values. The show never calls it; it lets a test or
// a second run in the same process start from a fresh program state.
void SpriteTablesReset();
