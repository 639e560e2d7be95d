// file_routines.cpp — the player's five file routines on C stdio, and the row-start log.
#include <cinttypes>
#include <cstdio>

#include "music/file_layer.h"
#include "music/sound.h"
#include "music/xm.h"
#include "tools/vexel_xm/vexel_xm.h"

namespace {

void* Open(const char* name) { return std::fopen(name, "rb"); }
int Close(void* handle) { return std::fclose(static_cast<FILE*>(handle)); }
int Read(void* buffer, int size, void* handle) {
  return size > 0 ? int(std::fread(buffer, 1, size_t(size), static_cast<FILE*>(handle))) : 0;
}
int Seek(void* handle, int offset, int origin) {
  return std::fseek(static_cast<FILE*>(handle), offset, origin == 1 ? SEEK_CUR : SEEK_SET);
}
int Tell(void* handle) { return int(std::ftell(static_cast<FILE*>(handle))); }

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

void XmPlayerInstallFileRoutines() { SoundSetFileCallbacks(Open, Close, Read, Seek, Tell); }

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
