// xm.h — the XM loader and tick engine: what the sound layer and the tools call.
#pragma once
#include "music/file_layer.h"
#include "music/song.h"

// The most memory a song's pattern cells and sample data (16-bit, with guard values) may take;
// a file that would need more is refused before it is allocated.
constexpr uint64_t XmMaxSongBytes = uint64_t(256) << 20;

// Builds song (zero-filled) from an open file. False on failure, with whatever was built left in
// the song for SongFree; XmLoadError() then says why.
bool XmLoad(Song* song, SoundFile* file);
// The reason of the last failed XmLoad on this thread, or "" after a successful one.
const char* XmLoadError();
// Lets a caller that fails before XmLoad runs (file missing...) leave its own reason.
void XmSetLoadError(const char* reason);

// The song's tick routine: one tick of rows, effects, envelopes and voice updates, on the voices
// of the context that plays the song. It keeps nothing in its context argument.
void XmTick(Song* song, void* context = nullptr);
void XmRowStart(Song* song);
void XmTickEffects(Song* song);
// The order position and row whose cells the current row plays, as the engine took them up at
// the row's first tick: a jump or break past the song or the pattern reads as the order or row
// that plays instead, and a pattern loop that has already moved the row counter back does not
// change it. For loggers, which call it after the tick routine of a row's first tick.
void XmPlayingPosition(const Song* song, int* order, int* row);
// Stores bpm and sets samples per tick from the playing context's rate (at least one frame per tick).
void SongSetBpm(Song* song, int bpm);

// Engine steps shared with the effects.
void ChannelResetInstrument(Channel* channel, const Sample* sample);
void ChannelAutoVibrato(Channel* channel, const Instrument* instrument);
void ChannelApply(Channel* channel, const Sample* sample, Song* song);
// The song's own sample record that the channel's instrument and note select, for the effects
// that change it; null where the channel plays a stand-in.
Sample* ChannelOwnSample(Song* song, const Channel* channel);
int AmigaPeriod(int note, int finetune);
// The period of a 0-based real note with a finetune in the song's frequency mode.
int SongNotePeriod(const Song* song, int realNote, int finetune);

// What a channel had before its row was read (a delayed note puts it back), and what the row's
// effects share across channels.
struct ChannelRowSave {
  int32_t volume;
  int32_t period;
  int32_t panning;
};
struct XmRow {
  bool jumped;  // a position jump in this row: a later pattern break keeps its order
};

// Effects and the volume column, on the first tick of a row and on the later ticks.
void ChannelVolumeColumn(Channel* channel, uint8_t volume);
void ChannelVolumeColumnLater(Channel* channel, uint8_t volume);
void ChannelEffectFirstTick(Song* song, Channel* channel, const PatternCell& cell, const Instrument* instrument,
                            const Sample* sample, const ChannelRowSave& saved, XmRow* row);
void ChannelEffectLaterTick(Song* song, Channel* channel, const PatternCell& cell, const Instrument* instrument,
                            const Sample* sample);
