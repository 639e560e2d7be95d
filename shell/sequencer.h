// sequencer.h — the show's script (Timeline) and the tick that walks through it.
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

extern const TimelineEntry Timeline[TimelineLength];

extern uint32_t TimelineIndex;
extern uint32_t SceneStartMs;
extern uint32_t SceneElapsedMs;   // t
extern uint32_t SceneDurationMs;  // d
extern int32_t SceneEndOrder;
extern int32_t SceneEndRow;
extern int32_t MusicOrder;
extern int32_t MusicRow;
extern int32_t PrevMusicRow;
extern uint32_t FrameCount;

void SequencerTick();
// Puts every sequencer variable back to its start value (a new run in the same process).
void SequencerReset();
