// xm_internal.h — what the tick engine and the effects share inside the player: the channel
// steps, the period tables and the effect handlers. Not for hosts or tools (they use xm.h).
#pragma once
#include "music/xm.h"

void ChannelResetInstrument(Channel* channel, const Sample* sample);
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
