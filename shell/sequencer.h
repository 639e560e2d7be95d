// sequencer.h — the show's script (Timeline) and the tick that walks through it.
#pragma once
#include <cstdint>

#include "show/show_state.h"

// The script: the one place that names every scene function, by timeline entry.
extern const TimelineEntry Timeline[TimelineLength];

// True for an entry that draws frames for a time of its own: a scene, not a set-up step or
// the terminator (both self-ending). False outside the timeline.
inline bool IsTimedScene(int entry) {
  return entry >= 0 && entry < TimelineLength && Timeline[entry].Scene && Timeline[entry].DurationMs != SelfEnding;
}

// The message loop ticks the sequencer at most once every TickMs while the show is active.
inline constexpr uint32_t TickMs = 15;

// One tick of Show: elapsed time, song position, end of the current entry, then either the
// next entry (a tick without a frame) or one frame of the current scene, presented.
void SequencerTick();

// The tick's two decisions, on any show state (the tick passes Show):
// true when the current entry is over at its SceneElapsedMs and song position,
bool SequencerEntryEnded(const ShowState& show);
// and the move to the next entry at `now`, which the terminator never leaves.
void SequencerEnterNext(ShowState& show, uint32_t now);

// How long the show lasts from set-up to the terminator on a clock that ticks every TickMs, by
// the sequencer's own decisions, taking every self-ending step to end in its first call (as
// all of them do). Without a song; for progress displays.
uint32_t SequencerShowLengthMs();
