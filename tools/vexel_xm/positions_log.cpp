// positions_log.cpp — the row-start log of --positions: a line per row as the song renders.
#include <cinttypes>
#include <cstdio>

#include "music/sound.h"
#include "music/xm.h"
#include "tools/vexel_xm/vexel_xm.h"

namespace {

FILE* Positions = nullptr;

// Runs in place of the song's own tick routine (on the mixing thread when playing live).
// A tick that starts a row is noted after it ran, with the order and row the engine took up
// and plays (a break past a short pattern plays row 0, whatever the break said).
SongTickRoutine WatchedTick = nullptr;
void TickAndNote(Song* song, void* context) {
  const bool rowStart = song->tick == 0;
  if (WatchedTick) WatchedTick(song, context);
  if (rowStart && Positions) {
    int order = 0, row = 0;
    XmPlayingPosition(song, &order, &row);
    const int pattern = order >= 0 && order < 256 ? song->orderTable[order] : -1;
    std::fprintf(Positions, "%" PRIu64 "\t%d\t%d\t%d\n", SoundRenderFrame(), order, pattern, row);
  }
}

}  // namespace

bool XmPositionsOpen(const std::string& path) {
  Positions = std::fopen(path.c_str(), "w");
  return Positions != nullptr;
}

void XmPositionsWatch(Song* song) {
  if (song->tickRoutine == TickAndNote) return;
  WatchedTick = song->tickRoutine;
  song->tickRoutine = TickAndNote;
}

void XmPositionsClose() {
  if (Positions) std::fclose(Positions);
  Positions = nullptr;
}
