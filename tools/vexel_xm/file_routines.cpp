// file_routines.cpp — the row-start log: a line per row as the song renders.
#include <cinttypes>
#include <cstdio>

#include "music/sound.h"
#include "music/xm.h"
#include "tools/vexel_xm/vexel_xm.h"

namespace {

FILE* Positions = nullptr;

// Runs in place of the song's own tick routine (on the mixing thread when playing live).
// A tick that starts a row is noted with the row it takes up, before the tick's effects
// (a pattern loop, say) move the row counter on.
SongTickRoutine WatchedTick = nullptr;
void TickAndNote(Song* song) {
  if (song->tick == 0 && Positions) {
    const int order = song->nextOrder >= 0 ? song->nextOrder : song->orderPosition.load();
    const int row = song->nextRow >= 0 ? song->nextRow : song->row.load();
    const int pattern = order >= 0 && order < 256 ? song->orderTable[order] : -1;
    std::fprintf(Positions, "%" PRIu64 "\t%d\t%d\t%d\n", SoundRenderFrame(), order, pattern, row);
  }
  if (WatchedTick) WatchedTick(song);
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
