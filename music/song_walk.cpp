// song_walk.cpp — ticks a song without mixing it (for lengths and positions), and the start state
// that a walk and SongPlay share.
#include "music/song_walk.h"

#include <new>

#include "music/player.h"
#include "music/voice.h"
#include "music/xm.h"

bool SongRewind(Song* song, bool bindVoices) {
  song->globalVolume = song->initialGlobalVolume;
  song->nextOrder = -1;
  song->nextRow = -1;
  song->speed = song->defaultSpeed;
  song->row.store(0, std::memory_order_relaxed);
  song->orderPosition.store(0, std::memory_order_relaxed);
  song->samplesLeft = 0;
  song->tick = 0;
  song->patternDelay = 0;
  SongSetBpm(song, song->defaultBpm);
  if (song->channelCount > 0) {
    song->channels = new (std::nothrow) Channel[size_t(song->channelCount)]();
    if (!song->channels) return false;
    // Channel i drives voice i for as long as the song plays; -1 is no voice at all, which
    // every voice command ignores.
    for (int i = 0; i < song->channelCount; ++i) {
      song->channels[i].voiceIndex = bindVoices ? i : -1;
      song->channels[i].voice = bindVoices ? VoiceGet(&SongPlayer(song).mixer, i) : nullptr;
    }
  }
  return true;
}

uint64_t SongWalk(Song* song, uint64_t maxFrames) {
  if (!song || song->playing || song->channels) return 0;
  // The slide memory outlives SongPlay's reset; what the walk leaves in it must not reach a play.
  const uint8_t slideMemory = song->globalVolumeSlideMemory;
  uint64_t frames = 0;
  if (SongRewind(song, false)) {
    song->playing = 1;
    while (frames < maxFrames) {
      if (song->tickRoutine) song->tickRoutine(song, song->tickContext);
      if (!song->playing) break;
      frames += uint64_t(song->samplesPerTick > 0 ? song->samplesPerTick : 1);
    }
  }
  delete[] song->channels;
  song->channels = nullptr;
  song->playing = 0;
  song->globalVolumeSlideMemory = slideMemory;
  return frames;
}
