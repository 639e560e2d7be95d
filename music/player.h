// player.h — one player context: the whole state of the sound layer, the mixer's voices, the
// playing songs and the listener's controls, with one reset. The host interface in sound.h is a
// thin face over the default context that the show uses; a tool or a test may make more, each
// rendering its own songs into its own buffer (only one of them drives the wave device).
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "music/file_layer.h"
#include "music/song.h"
#include "music/voice.h"

// Half the looping buffer: it holds 2 * BufferMs of sound, in 20 ms blocks.
constexpr int32_t BufferMs = 200;

// What rendering a block works in: the float mix buffer and the count of frames rendered. Only
// the renderer and opening and closing, all with the player's lock held, touch it; Player hands
// it out only against that held lock.
struct MixingSide {
  uint8_t* mixBufferMemory = nullptr;  // mixBuffer with room to align it
  float* mixBuffer = nullptr;          // null while closed: nothing is rendered
  uint64_t framesRendered = 0;         // by the blocks rendered since the player opened
};

class Player {
 public:
  Player();
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Serialises block rendering against the host's changes to songs and voices.
  std::mutex lock;

  // Settings, made before opening.
  bool useThread = true;  // start the mixing thread; without it the host renders
  bool useDevice = true;  // open the wave device; without it the buffer is only rendered into

  // The looping buffer, 20 ms blocks of it, and where the next block is rendered. writeBlock is
  // kept across opening and closing, as the thread's own position is; the reset clears it.
  int32_t blockFrames = 884;   // 20 ms rounded up to 4 frames: 884 at 44100 Hz
  int32_t bufferFrames = 17680;
  int32_t blockCount = 20;
  int32_t writeBlock = 0;
  int16_t* waveBuffer = nullptr;  // 16-bit stereo, null while closed

  const char* initError = "";  // why the last open failed
  bool deviceOpen = false;

  // The mixing thread.
  std::thread thread;
  bool threadStarted = false;
  std::atomic<bool> stopRequest{false};
  std::atomic<bool> threadEnded{true};

  // The frame at which the running tick begins (tick routines read it while rendering).
  uint64_t tickFrame = 0;

  // The playing songs: a circular list whose head never plays.
  Song songs{};
  Mixer mixer;

  // The file routines SongLoad reads through: the host's, installed once; a reset keeps them.
  SoundFileRoutines files;
  // Why the last load through this context failed.
  LoadReason loadError;

  // The listener's controls.
  std::atomic<int> masterVolume{100};     // percent
  std::atomic<uint32_t> orderJumps{0};    // made by SongJumpToOrder since the reset

  // The rendering state, for a caller that shows it holds the lock.
  MixingSide& Mixing(const std::unique_lock<std::mutex>& held);

 private:
  MixingSide mixing_;
};

// A context of its own, closed, as the default one is at the start of the program.
Player* PlayerCreate();
// Closes the context and releases it.
void PlayerFree(Player* player);
// Back to the state of a new context: closed, every song taken out of its list (stopped), the
// block position, settings and controls at their defaults, no load error. The file routines stay:
// they are the host's, installed once, as a program installs them at its start.
void PlayerReset(Player* player);

// SoundInit and SoundClose on a context. A context that does not use the device (useDevice
// false) is only rendered into, by its host; any number of those may be open at once.
bool PlayerOpen(Player* player, int rate);
void PlayerClose(Player* player);

// Sets blockFrames, bufferFrames and blockCount for a rate.
void PlayerSetBlockLayout(Player* player, int rate);

// The song operations on a context (the host's are these on the default one). A song loaded
// through a context's file routines is free to play in any context.
Song* PlayerSongLoad(Player* player, const char* name, SampleDataHook hook);
bool PlayerSongPlay(Player* player, Song* song);
bool PlayerSongStop(Player* player, Song* song);
bool PlayerSongFree(Player* player, Song* song);
void PlayerSampleFree(Player* player, Sample* sample);

// Block rendering, as the mixing thread does it (see the Sound* forms in sound.h).
bool PlayerThreadStep(Player* player);
void PlayerPump(Player* player);
bool PlayerScheduleBlock(Player* player, int playBlock);
void PlayerRenderBlock(Player* player, int block);
uint64_t PlayerRenderFrame(const Player* player);

// The context the host interface works on.
Player& SoundPlayer();
// The context that plays song: its own while it plays, else the default one. Inline: the engine
// asks for every channel of every tick.
inline Player& SongPlayer(const Song* song) { return song && song->player ? *song->player : SoundPlayer(); }
