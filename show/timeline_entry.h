// timeline_entry.h — one entry of the show's script: how long it lasts and which scene it runs.
#pragma once
#include <cstdint>

using SceneFunction = void (*)();

struct TimelineEntry {
  int32_t DurationMs;  // compared as unsigned; 0x7FFFFFFF = until the scene ends itself
  int32_t Order;       // song order position at which the entry ends, -1 = none
  int32_t Row;         // song row at which the entry ends, -1 = none
  SceneFunction Scene; // null only in the terminator
};

constexpr int32_t SelfEnding = 0x7FFFFFFF;
constexpr int TimelineLength = 109;  // entries 0..107 and the terminator
