// playthrough.h — what vexel-xm watches of a song while it is ticked (rendered, played or walked):
// when it has played through, its passes, its own time and position, and the row log of
// --positions. All of it lives in one XmWatch; the song's tick routine is wrapped to reach it.
#pragma once
#include <atomic>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "music/song.h"

// A pass through a song that has not come round after this long counts as played through:
// a song that never repeats its order sequence (an endless pattern loop) ends all the same.
constexpr int XmPassCapSeconds = 30 * 60;

struct XmWatch {
  // Set by XmWatchSong; the wrapped routine's state, touched only by the ticking thread (with the
  // player's lock held when a mixing thread plays the song).
  SongTickRoutine innerTick = nullptr;
  void* innerContext = nullptr;
  int loops = 1;  // 0: endlessly
  bool hasLimit = false;
  uint64_t limitFrames = 0;
  uint64_t passCapFrames = 0;
  uint64_t passFrames = 0;
  uint32_t seenJumps = 0;
  std::bitset<256 * 256> visited;  // (order, row) pairs taken up in this pass
  FILE* positions = nullptr;       // --positions, or null
  // Where each (order, row) first starts in a pass, in frames from the song's start, and
  // UINT32_MAX for rows a pass does not reach: from a walk, for a clock that follows jumps.
  const std::vector<uint32_t>* rowFrames = nullptr;
  // A walk's own: where it notes the frame each (order, row) first starts at, and its frames.
  std::vector<uint32_t>* noteRows = nullptr;
  uint64_t noteFrames = 0;
  // Read by the main thread while the song plays.
  std::atomic<bool> ended{false};
  std::atomic<bool> capped{false};
  std::atomic<int> passes{0};
  std::atomic<uint64_t> songFrames{0};  // frames of the song ticked, pauses not counted
  std::atomic<uint64_t> position{0};    // frames into the current pass, as the walk counts them
};

// Wraps the song's tick routine (call before SongPlay or SongWalk): counts passes and the song's
// own time in frames, and stops the song (renders silence from there) after loops passes (0:
// never) or once seconds (< 0: no limit) of it have gone by, at a tick boundary. One song is
// watched at a time; watch must outlive its ticking.
void XmWatchSong(XmWatch* watch, Song* song, int loops, int rate, double seconds);

// The length of one pass through the song (frames at the default context's rate, from a walk that mixes nothing),
// and, when rowFrames is given, where each (order, row) first starts in it. capped tells
// whether the pass ran into XmPassCapSeconds. The song must not be playing.
uint64_t XmPassLength(Song* song, int rate, std::vector<uint32_t>* rowFrames, bool* capped);
