// player.cpp — a player context: opening sound output, the mixing thread, the block schedule and
// block rendering (songs ticked exactly at their tick boundaries), and the song operations.
#include "music/player.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <new>

#include "music/file_layer.h"
#include "music/player_control.h"
#include "music/song_walk.h"
#include "music/xm.h"
#include "platform/wave.h"

namespace {

bool InitFailed(Player* player, const char* reason) {
  player->initError = reason;
  return false;
}

void SongStopLocked(Song* song) {
  if (!song->next) ListInit(song);  // a record that was never linked
  ListUnlink(song);
  song->playing = 0;
  if (song->channels) {
    Mixer* mixer = &SongPlayer(song).mixer;
    for (int i = 0; i < song->channelCount; ++i) VoiceStop(mixer, i);
    delete[] song->channels;
    song->channels = nullptr;
  }
  song->player = nullptr;
}

void SampleFreeLocked(const Sample* sample) {
  if (!sample || sample == &EmptySample) return;
  delete[] sample->data;
  delete sample;
}

int MixThread(Player* player) {
  ThreadSetTimeCritical();
  while (!player->stopRequest.load(std::memory_order_acquire)) {
    PlayerThreadStep(player);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  player->threadEnded.store(true, std::memory_order_release);
  return 0;
}

}  // namespace

Player::Player() { ListInit(&songs); }
Player::~Player() { PlayerReset(this); }

MixingSide& Player::Mixing(const std::unique_lock<std::mutex>& held) {
  (void)held;  // the proof is in the signature: there is no way here without a lock in hand
  return mixing_;
}

Player* PlayerCreate() { return new (std::nothrow) Player(); }

void PlayerFree(Player* player) { delete player; }

void PlayerReset(Player* player) {
  PlayerClose(player);
  std::unique_lock<std::mutex> lock(player->lock);
  while (player->songs.next != &player->songs) SongStopLocked(player->songs.next);
  player->useThread = true;
  player->useDevice = true;
  player->blockFrames = 884;
  player->bufferFrames = 17680;
  player->blockCount = 20;
  player->writeBlock = 0;
  player->initError = "";
  player->loadError = LoadReason{};
  player->tickFrame = 0;
  player->Mixing(lock).framesRendered = 0;
  MixerSetRate(&player->mixer, 44100);
  player->masterVolume.store(100);
  player->orderJumps.store(0);
}

void PlayerSetBlockLayout(Player* player, int rate) {
  player->blockFrames = (rate * 20 / 1000 + 3) & ~3;
  player->bufferFrames = 2 * (BufferMs / 20) * player->blockFrames;
  player->blockCount = player->blockFrames > 0 ? player->bufferFrames / player->blockFrames : 0;
}

bool PlayerOpen(Player* player, int rate) {
  PlayerClose(player);
  player->initError = "";

  MixerSetRate(&player->mixer, rate);
  if (player->useDevice) {
    if (!WaveOpen(rate)) return InitFailed(player, "the wave device did not open");
    player->deviceOpen = true;
  }
  PlayerSetBlockLayout(player, rate);

  {
    std::unique_lock<std::mutex> lock(player->lock);
    MixingSide& side = player->Mixing(lock);
    const size_t mixBytes = size_t(player->bufferFrames) * 2 * sizeof(float);
    // The mix buffer is left as allocated: a block is cleared as it is rendered, so an offline
    // render of a few blocks never touches the rest of the ring. A device plays the wave buffer
    // from its start, before the first blocks are rendered, so then it starts silent; without
    // one the host reads only blocks it has rendered, and the pages of the others stay untouched
    // (their first touch is most of what a short render costs).
    const size_t waveValues = size_t(player->bufferFrames) * 2;
    side.mixBufferMemory = new (std::nothrow) uint8_t[mixBytes + 256];
    player->waveBuffer = player->deviceOpen ? new (std::nothrow) int16_t[waveValues]()
                                            : new (std::nothrow) int16_t[waveValues];
    if (!side.mixBufferMemory || !player->waveBuffer || !VoicePoolCreate(&player->mixer)) {
      lock.unlock();
      // Give back what was taken rather than leave it to a later close.
      PlayerClose(player);
      return InitFailed(player, "out of memory");
    }
    side.mixBuffer =
        reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(side.mixBufferMemory) + 15) & ~uintptr_t(15));
    side.framesRendered = 0;
  }

  if (player->deviceOpen) WavePlayLoop(player->waveBuffer, uint32_t(player->bufferFrames) * 4);

  // Songs already playing keep their tempo in seconds at the new rate.
  for (Song* song = player->songs.next; song != &player->songs; song = song->next) SongSetBpm(song, song->bpm);

  player->stopRequest.store(false);
  if (player->useThread) {
    player->threadEnded.store(false);
    // A system out of threads is a sound layer that did not open, not an exception that ends
    // the host.
    try {
      player->thread = std::thread(MixThread, player);
    } catch (const std::exception&) {  // system_error, or bad_alloc for the thread's state
      player->threadEnded.store(true);
      PlayerClose(player);
      return InitFailed(player, "the mixing thread did not start");
    }
    player->threadStarted = true;
  }
  return true;
}

void PlayerClose(Player* player) {
  player->stopRequest.store(true, std::memory_order_release);
  if (player->threadStarted) {
    while (!player->threadEnded.load(std::memory_order_acquire))
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    player->thread.join();
    player->threadStarted = false;
  }
  std::unique_lock<std::mutex> lock(player->lock);
  MixingSide& side = player->Mixing(lock);
  delete[] side.mixBufferMemory;
  side.mixBufferMemory = nullptr;
  side.mixBuffer = nullptr;
  if (player->deviceOpen) {
    WaveClose();
    player->deviceOpen = false;
  }
  delete[] player->waveBuffer;
  player->waveBuffer = nullptr;
  VoicePoolDestroy(&player->mixer);
}

bool PlayerThreadStep(Player* player) {
  if (player->bufferFrames <= 0 || player->blockFrames <= 0) return false;
  const uint64_t played = WaveBytesPlayed() / 4;
  const int playBlock = int((played % uint64_t(player->bufferFrames)) / uint64_t(player->blockFrames));
  return PlayerScheduleBlock(player, playBlock);
}

void PlayerPump(Player* player) { PlayerThreadStep(player); }

bool PlayerScheduleBlock(Player* player, int playBlock) {
  if (playBlock < 0 || playBlock >= player->blockCount) return false;
  // Everything from the write block round the ring to the playing block has been played and is
  // due again, however far the device moved since the last poll (a thread held up, a laptop
  // woken): waiting for the device to come round instead would leave a whole lap of old sound.
  bool rendered = false;
  while (player->writeBlock != playBlock) {
    PlayerRenderBlock(player, player->writeBlock);
    player->writeBlock = player->writeBlock + 1 >= player->blockCount ? 0 : player->writeBlock + 1;
    rendered = true;
  }
  return rendered;
}

void PlayerRenderBlock(Player* player, int block) {
  std::unique_lock<std::mutex> lock(player->lock);
  MixingSide& side = player->Mixing(lock);
  if (!side.mixBuffer || !player->waveBuffer || block < 0 || block >= player->blockCount) return;
  const int32_t blockFrames = player->blockFrames;
  float* mix = side.mixBuffer + size_t(block) * size_t(blockFrames) * 2;
  std::memset(mix, 0, size_t(blockFrames) * 2 * sizeof(float));

  Mixer* mixer = &player->mixer;
  Song& head = player->songs;
  for (Song* song = head.next; song != &head; song = song->next) {
    if (!song->playing) continue;
    int32_t left = song->samplesLeft;
    int32_t done = 0;
    while (done < blockFrames) {
      if (left <= 0) {
        player->tickFrame = side.framesRendered + uint64_t(done);
        if (song->tickRoutine) song->tickRoutine(song, song->tickContext);
        // Read after the tick, so that a tempo change made by it applies to it. A tick
        // always lasts at least one frame, so a song without a tempo cannot stall the thread.
        left = song->samplesPerTick > 0 ? song->samplesPerTick : 1;
      }
      const int32_t n = left < blockFrames - done ? left : blockFrames - done;
      MixVoices(mixer, mix + size_t(done) * 2, &mixer->list, n);
      done += n;
      left -= n;
    }
    song->samplesLeft = left;
  }
  PlayerApplyMasterVolume(player, mix, blockFrames);  // a listener's volume; nothing at 100 %
  ConvertBlock(player->waveBuffer + size_t(block) * size_t(blockFrames) * 2, mix, blockFrames);
  side.framesRendered += uint64_t(blockFrames);
}

uint64_t PlayerRenderFrame(const Player* player) { return player->tickFrame; }

// ---- songs

Song* PlayerSongLoad(Player* player, const char* name, SampleDataHook hook) {
  LoadReason& reason = player->loadError;
  reason = LoadReason{};
  Song* song = new (std::nothrow) Song{};
  if (!song) {
    reason.Fail("out of memory");
    return nullptr;
  }
  ListInit(song);
  if (!FileRoutinesInstalled(&player->files)) {
    delete song;
    reason.Fail("no file routines installed");
    return nullptr;
  }
  SoundFile* file = FileRoutinesOpen(&player->files, name);
  if (!file) {
    delete song;
    reason.Fail("cannot open the file");
    return nullptr;
  }
  song->sampleDataHook = hook;
  const bool ok = XmLoad(song, file, &reason);
  SoundFileClose(file);
  if (!ok) {
    PlayerSongFree(player, song);
    return nullptr;
  }
  return song;
}

bool PlayerSongPlay(Player* player, Song* song) {
  if (!song) return false;
  std::lock_guard<std::mutex> lock(player->lock);
  SongStopLocked(song);
  song->player = player;  // before the rewind: its tempo and voices are this context's
  if (!SongRewind(song, true)) {
    song->player = nullptr;
    return false;
  }
  ListAppend(song, &player->songs);
  song->playing = 1;
  return true;
}

bool PlayerSongStop(Player* player, Song* song) {
  if (!song) return false;
  std::lock_guard<std::mutex> lock(player->lock);
  SongStopLocked(song);
  return true;
}

bool PlayerSongFree(Player* player, Song* song) {
  if (!song) return false;
  std::lock_guard<std::mutex> lock(player->lock);
  SongStopLocked(song);
  if (song->instruments) {
    for (int i = 0; i < song->instrumentCount; ++i) {
      Instrument& instrument = song->instruments[i];
      const int count = instrument.sampleCount < InstrumentMaxSamples ? instrument.sampleCount : InstrumentMaxSamples;
      for (int k = 0; k < count; ++k) SampleFreeLocked(instrument.samples[k]);
    }
    delete[] song->instruments;
  }
  if (song->patterns) {
    for (int p = 0; p < song->patternRecordCount; ++p) delete[] song->patterns[p].cells;
    delete[] song->patterns;
  }
  delete song;
  return true;
}

void PlayerSampleFree(Player* player, Sample* sample) {
  std::lock_guard<std::mutex> lock(player->lock);
  SampleFreeLocked(sample);
}

