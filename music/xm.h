// xm.h — the XM loader and tick engine: what the sound layer and the tools call.
#pragma once
#include "music/file_layer.h"
#include "music/song.h"

// The most memory a song's pattern cells and sample data (16-bit, with guard values) may take;
// a file that would need more is refused before it is allocated.
constexpr uint64_t XmMaxSongBytes = uint64_t(256) << 20;

// Builds song (zero-filled) from an open XM or MOD file. False on failure, with whatever was built
// left in the song for SongFree and *reason saying why (emptied on success).
bool XmLoad(Song* song, SoundFile* file, LoadReason* reason);
// Why the last SongLoad failed (on the default context), or "" after one that succeeded.
const char* XmLoadError();

// The song's tick routine: one tick of rows, effects, envelopes and voice updates, on the voices
// of the context that plays the song. It keeps nothing in its context argument.
void XmTick(Song* song, void* context = nullptr);
// The order position and row whose cells the current row plays, as the engine took them up at
// the row's first tick: a jump or break past the song or the pattern reads as the order or row
// that plays instead, and a pattern loop that has already moved the row counter back does not
// change it. For loggers, which call it after the tick routine of a row's first tick.
void XmPlayingPosition(const Song* song, int* order, int* row);
// Stores bpm and sets samples per tick from the playing context's rate (at least one frame per tick).
void SongSetBpm(Song* song, int bpm);
