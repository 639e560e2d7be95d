// playthrough.cpp — tells when a song has played through: its order sequence comes back to a
// row it has played, a time limit is reached, or a pass runs on without end. Counts the
// passes and the song's own time, and stops the song after the last pass.
#include <atomic>
#include <bitset>

#include "music/player_control.h"
#include "music/sound.h"
#include "tools/vexel_xm/vexel_xm.h"

namespace {

// All of this is touched by the tick routine below, which the renderer calls with the SoundPlayer().lock
// held; the main thread reads the atomics only.
SongTickRoutine InnerTick = nullptr;
int Loops = 1;               // 0: endlessly
bool HasLimit = false;
uint64_t LimitFrames = 0;
uint64_t PassCapFrames = 0;  // a pass this long counts as played through
uint64_t PassFrames = 0;
uint32_t SeenJumps = 0;
std::bitset<256 * 256> Visited;  // (order, row) pairs taken up in this pass

std::atomic<bool> Ended{false};
std::atomic<bool> Capped{false};
std::atomic<int> Passes{0};
std::atomic<uint64_t> SongFrames{0};
std::atomic<uint64_t> EndFrame{0};

// Where the next row start will take the song, clamped as the engine clamps it.
void NextPosition(const Song* song, int* order, int* row) {
  int o = song->nextOrder >= 0 ? song->nextOrder : song->orderPosition.load(std::memory_order_relaxed);
  if (o < 0 || o >= song->songLength) o = 0;
  int r = song->nextRow >= 0 ? song->nextRow : song->row.load(std::memory_order_relaxed);
  const int pattern = o < 256 ? song->orderTable[o] : 0;
  const int rows = pattern < song->patternRecordCount ? song->patterns[pattern].rowCount : 0;
  if (r < 0 || r >= rows) r = 0;
  *order = o & 255;
  *row = r & 255;
}

void Stop(Song* song) {
  // The renderer keeps the song in its list but mixes nothing for it any more: what was
  // rendered up to here is the whole song.
  song->playing = 0;
  EndFrame.store(SoundRenderFrame());
  Ended.store(true);
}

void TickWatched(Song* song, void* context) {
  if (Ended.load(std::memory_order_relaxed)) return;
  if (song->tick == 0) {
    int order, row;
    NextPosition(song, &order, &row);
    const uint32_t jumps = SongOrderJumps();
    if (jumps != SeenJumps) {
      // The listener moved the song: a new pass starts where it was sent.
      SeenJumps = jumps;
      Visited.reset();
      PassFrames = 0;
    } else if ((song->nextOrder >= 0 && Visited[size_t(order) * 256 + size_t(row)]) || PassFrames >= PassCapFrames) {
      // Only a change of order can complete a pass: a pattern loop repeats rows of one order
      // on purpose, and a song that wraps or jumps back comes round through an order change.
      if (PassFrames >= PassCapFrames) Capped.store(true);
      const int passes = Passes.fetch_add(1) + 1;
      if (Loops > 0 && passes >= Loops) return Stop(song);
      Visited.reset();
      PassFrames = 0;
    }
    if (HasLimit && SongFrames.load(std::memory_order_relaxed) >= LimitFrames) return Stop(song);
    Visited[size_t(order) * 256 + size_t(row)] = true;
  }
  if (InnerTick) InnerTick(song, context);
  const uint64_t frames = song->samplesPerTick > 0 ? uint64_t(song->samplesPerTick) : 1;
  SongFrames.fetch_add(frames, std::memory_order_relaxed);
  PassFrames += frames;
}

}  // namespace

void XmPlaythroughWatch(Song* song, int loops, int rate, double seconds) {
  InnerTick = song->tickRoutine;
  song->tickRoutine = TickWatched;
  Loops = loops;
  HasLimit = seconds >= 0;
  LimitFrames = HasLimit ? uint64_t(seconds * rate + 0.5) : 0;
  PassCapFrames = uint64_t(XmPassCapSeconds) * uint64_t(rate);
  PassFrames = 0;
  SeenJumps = SongOrderJumps();
  Visited.reset();
  Ended = false;
  Capped = false;
  Passes = 0;
  SongFrames = 0;
  EndFrame = 0;
}

bool XmPlaythroughEnded() { return Ended.load(); }
bool XmPlaythroughCapped() { return Capped.load(); }
int XmPlaythroughPasses() { return Passes.load(); }
uint64_t XmPlaythroughSongFrames() { return SongFrames.load(); }
uint64_t XmPlaythroughEndFrame() { return EndFrame.load(); }
