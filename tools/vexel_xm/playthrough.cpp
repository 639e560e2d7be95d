// playthrough.cpp — tells when a song has played through: its order sequence comes back to a
// row it has played, a time limit is reached, or a pass runs on without end. Counts the
// passes and the song's own time, notes row starts for --positions, and stops the song after
// the last pass.
#include "tools/vexel_xm/playthrough.h"

#include <cinttypes>

#include "music/player_control.h"
#include "music/song_walk.h"
#include "music/sound.h"
#include "music/voice.h"
#include "music/xm.h"

namespace {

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

void Stop(XmWatch* w, Song* song) {
  // The renderer keeps the song in its list but mixes nothing for it any more: what was
  // rendered up to here is the whole song.
  song->playing = 0;
  w->ended.store(true);
}

// The watch rides in the song's tick context; the routine it wraps keeps its own context.
void TickWatched(Song* song, void* context) {
  XmWatch* w = static_cast<XmWatch*>(context);
  if (w->ended.load(std::memory_order_relaxed)) return;
  const bool rowStart = song->tick == 0;
  if (rowStart) {
    int order, row;
    NextPosition(song, &order, &row);
    const uint32_t jumps = SongOrderJumps();
    bool newPass = false;
    if (jumps != w->seenJumps) {
      // The listener moved the song: a new pass starts where it was sent.
      w->seenJumps = jumps;
      newPass = true;
    } else if ((song->nextOrder >= 0 && w->visited[size_t(order) * 256 + size_t(row)]) ||
               w->passFrames >= w->passCapFrames) {
      // Only a change of order can complete a pass: a pattern loop repeats rows of one order
      // on purpose, and a song that wraps or jumps back comes round through an order change.
      if (w->passFrames >= w->passCapFrames) w->capped.store(true);
      const int passes = w->passes.fetch_add(1) + 1;
      if (w->loops > 0 && passes >= w->loops) return Stop(w, song);
      newPass = true;
    }
    if (newPass) {
      w->visited.reset();
      w->passFrames = 0;
      // The clock reads where the pass has come to in the song.
      const uint32_t at = w->rowFrames ? (*w->rowFrames)[size_t(order) * 256 + size_t(row)] : UINT32_MAX;
      w->position.store(at != UINT32_MAX ? at : 0, std::memory_order_relaxed);
    }
    if (w->hasLimit && w->songFrames.load(std::memory_order_relaxed) >= w->limitFrames) return Stop(w, song);
    w->visited[size_t(order) * 256 + size_t(row)] = true;
  }
  if (w->innerTick) w->innerTick(song, w->innerContext);
  if (rowStart && w->positions) {
    // Noted after the tick ran, with the order and row the engine took up and plays (a break
    // past a short pattern plays row 0, whatever the break said).
    int order = 0, row = 0;
    XmPlayingPosition(song, &order, &row);
    const int pattern = order >= 0 && order < 256 ? song->orderTable[order] : -1;
    std::fprintf(w->positions, "%" PRIu64 "\t%d\t%d\t%d\n", SoundRenderFrame(), order, pattern, row);
  }
  const uint64_t frames = song->samplesPerTick > 0 ? uint64_t(song->samplesPerTick) : 1;
  w->songFrames.fetch_add(frames, std::memory_order_relaxed);
  w->position.fetch_add(frames, std::memory_order_relaxed);
  w->passFrames += frames;
}

// The walk's tick routine: notes the frame at which each row first starts, then ticks the song
// through the watch.
void TickNoted(Song* song, void* context) {
  XmWatch* w = static_cast<XmWatch*>(context);
  if (song->tick == 0 && w->noteRows) {
    int order, row;
    NextPosition(song, &order, &row);
    uint32_t& at = (*w->noteRows)[size_t(order) * 256 + size_t(row)];
    if (at == UINT32_MAX) at = uint32_t(std::min<uint64_t>(w->noteFrames, UINT32_MAX - 1));
  }
  TickWatched(song, w);
  if (song->playing) w->noteFrames += uint64_t(song->samplesPerTick > 0 ? song->samplesPerTick : 1);
}

}  // namespace

void XmWatchSong(XmWatch* w, Song* song, int loops, int rate, double seconds) {
  // A song already watched keeps the routine that watch wraps: watches never wrap each other.
  const XmWatch* outer = song->tickRoutine == TickWatched ? static_cast<const XmWatch*>(song->tickContext) : nullptr;
  w->innerTick = outer ? outer->innerTick : song->tickRoutine;
  w->innerContext = outer ? outer->innerContext : song->tickContext;
  song->tickRoutine = TickWatched;
  song->tickContext = w;
  w->loops = loops;
  w->hasLimit = seconds >= 0;
  w->limitFrames = w->hasLimit ? uint64_t(seconds * rate + 0.5) : 0;
  w->passCapFrames = uint64_t(XmPassCapSeconds) * uint64_t(rate);
  w->passFrames = 0;
  w->seenJumps = SongOrderJumps();
  w->visited.reset();
  w->ended = false;
  w->capped = false;
  w->passes = 0;
  w->songFrames = 0;
  w->position = 0;
}

uint64_t XmPassLength(Song* song, int rate, std::vector<uint32_t>* rowFrames, bool* capped) {
  const SongTickRoutine own = song->tickRoutine;
  void* const ownContext = song->tickContext;
  XmWatch watch;
  XmWatchSong(&watch, song, 1, rate, -1);
  if (rowFrames) rowFrames->assign(256 * 256, UINT32_MAX);
  watch.noteRows = rowFrames;
  song->tickRoutine = TickNoted;
  // The walk times ticks at the mixer's rate; with no sound open that rate is ours to set.
  // (Live play walks with the sound layer open at that rate already: then nothing is written.)
  const int32_t mixRate = SoundPlayer().mixer.rate;
  if (mixRate != rate) SoundPlayer().mixer.rate = rate;
  const uint64_t frames = SongWalk(song, UINT64_MAX);
  if (mixRate != rate) SoundPlayer().mixer.rate = mixRate;
  song->tickRoutine = own;
  song->tickContext = ownContext;
  if (capped) *capped = watch.capped.load();
  return frames;
}
