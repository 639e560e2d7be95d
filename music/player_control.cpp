// player_control.cpp — pause, order jumps, master volume and the voice count for interactive
// players, done under the player's lock so that the mixing thread sees each change whole.
#include "music/player_control.h"

#include <atomic>
#include <mutex>

#include "music/player.h"
#include "music/sound.h"
#include "music/voice.h"

namespace {

// A song is playing while SongPlay's channels exist; SongStop releases them.
bool Playing(const Song* song) { return song && song->channels; }

}  // namespace

bool SongSetPaused(Song* song, bool paused) {
  if (!song) return false;
  std::lock_guard<std::mutex> lock(SongPlayer(song).lock);
  if (!Playing(song)) return false;
  // The renderer skips a song whose playing flag is clear but keeps it in the song list, so its
  // voices are neither mixed nor advanced: the song stands still where it was.
  song->playing = paused ? 0 : 1;
  return true;
}

bool SongPaused(Song* song) {
  if (!song) return false;
  std::lock_guard<std::mutex> lock(SongPlayer(song).lock);
  return Playing(song) && !song->playing;
}

int SongJumpToOrder(Song* song, int order) {
  if (!song) return -1;
  std::lock_guard<std::mutex> lock(SongPlayer(song).lock);
  if (!Playing(song) || song->songLength <= 0) return -1;
  if (order < 0) order = 0;
  if (order >= song->songLength) order = song->songLength - 1;
  // A pending position is taken up at the next row start; making the next tick a row start
  // with nothing left of the current tick gets there at once.
  song->nextOrder = order;
  song->nextRow = 0;
  song->tick = 0;
  song->patternDelay = 0;
  song->samplesLeft = 0;
  song->orderPosition.store(order, std::memory_order_relaxed);
  song->row.store(0, std::memory_order_relaxed);
  for (int c = 0; c < song->channelCount; ++c) {
    song->channels[c].patternLoopStart = 0;
    song->channels[c].patternLoopCount = 0;
  }
  song->player->orderJumps.fetch_add(1, std::memory_order_relaxed);
  return order;
}

uint32_t SongOrderJumps() { return PlayerOrderJumps(&SoundPlayer()); }
uint32_t PlayerOrderJumps(const Player* player) { return player->orderJumps.load(std::memory_order_relaxed); }

int SongActiveVoices(Song* song) {
  if (!song) return 0;
  std::lock_guard<std::mutex> lock(SongPlayer(song).lock);
  if (!Playing(song)) return 0;
  int active = 0;
  for (int c = 0; c < song->channelCount; ++c) {
    const Voice* voice = VoiceGet(&song->player->mixer, song->channels[c].voiceIndex);
    if (voice && voice->sample && (voice->leftGain || voice->rightGain || voice->currentLeft || voice->currentRight))
      ++active;
  }
  return active;
}

void PlayerSetMasterVolume(Player* player, int percent) {
  player->masterVolume.store(percent < 0 ? 0 : percent > 200 ? 200 : percent, std::memory_order_relaxed);
}

void SoundSetMasterVolume(int percent) { PlayerSetMasterVolume(&SoundPlayer(), percent); }
int SoundMasterVolume() { return SoundPlayer().masterVolume.load(std::memory_order_relaxed); }

void PlayerApplyMasterVolume(Player* player, float* frames, int32_t count) {
  const int percent = player->masterVolume.load(std::memory_order_relaxed);
  if (percent == 100 || !frames) return;
  const float gain = float(percent) / 100.0f;
  for (int32_t k = 0; k < count * 2; ++k) frames[k] *= gain;
}
