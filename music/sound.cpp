// sound.cpp — sound output and the mixing thread: a looping wave buffer refilled in 20 ms
// blocks behind the play position, songs ticked exactly at their tick boundaries,
// and the host's song operations.
#include "music/sound.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <exception>
#include <thread>

#include "music/file_layer.h"
#include "music/player_control.h"
#include "music/song_walk.h"
#include "music/voice.h"
#include "music/xm.h"
#include "platform/wave.h"

std::mutex MixerLock;

const int32_t BufferMs = 200;
int32_t BlockFrames = 884;
int32_t BufferFrames = 17680;
int32_t BlockCount = 20;
int32_t WriteBlock = 0;
int16_t* WaveBuffer = nullptr;

namespace {

bool UseThread = true;
const char* InitError = "";

bool InitFailed(const char* reason) {
  InitError = reason;
  return false;
}
bool DeviceOpen = false;

uint8_t* MixBufferMemory = nullptr;  // MixBuffer with room to align it
float* MixBuffer = nullptr;

void (*MixRoutine)(float*, Voice*, int32_t) = nullptr;
void (*ConvertRoutine)(int16_t*, const float*, int32_t) = nullptr;

std::thread MixThreadHandle;
bool ThreadStarted = false;
std::atomic<bool> StopRequest{false};
std::atomic<bool> ThreadEnded{true};

// Frames rendered by earlier blocks, and the frame at which the running tick begins.
uint64_t FramesRendered = 0;
uint64_t TickFrame = 0;

// The playing songs. The head never plays; a song in no list is linked to itself.
Song& SongList() {
  static Song head{};
  if (!head.next) ListInit(&head);
  return head;
}

void SongStopLocked(Song* song) {
  if (!song->next) ListInit(song);  // a record that was never linked
  ListUnlink(song);
  song->playing = 0;
  if (song->channels) {
    for (int i = 0; i < song->channelCount; ++i) VoiceStop(i);
    delete[] song->channels;
    song->channels = nullptr;
  }
}

void SampleFreeLocked(Sample* sample) {
  if (!sample || sample == &EmptySample) return;
  delete[] sample->data;
  delete sample;
}

int MixThread() {
  ThreadSetTimeCritical();
  while (!StopRequest.load(std::memory_order_acquire)) {
    SoundThreadStep();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ThreadEnded.store(true, std::memory_order_release);
  return 0;
}

}  // namespace

void SoundSetBlockLayout(int rate) {
  BlockFrames = (rate * 20 / 1000 + 3) & ~3;
  BufferFrames = 2 * (BufferMs / 20) * BlockFrames;
  BlockCount = BlockFrames > 0 ? BufferFrames / BlockFrames : 0;
}

void SoundUseThread(bool useThread) { UseThread = useThread; }

const char* SoundError() { return InitError; }
void SoundResetBlockPosition() { WriteBlock = 0; }

bool SoundInit(int rate, int ignored) {
  (void)ignored;
  if (!SoundFileCallbacksInstalled()) return InitFailed("no file routines installed");
  SoundClose();
  InitError = "";

  MixerSetRate(rate);
  if (!WaveOpen(rate)) return InitFailed("the wave device did not open");
  DeviceOpen = true;

  MixRoutine = MixVoices;
  ConvertRoutine = ConvertBlock;
  SoundSetBlockLayout(rate);

  const size_t mixBytes = size_t(BufferFrames) * 2 * sizeof(float);
  MixBufferMemory = new (std::nothrow) uint8_t[mixBytes + 256]();
  WaveBuffer = new (std::nothrow) int16_t[size_t(BufferFrames) * 2]();
  if (!MixBufferMemory || !WaveBuffer || !VoicePoolCreate()) {
    // Give back what was taken rather than leave it to a later SoundClose.
    SoundClose();
    return InitFailed("out of memory");
  }
  MixBuffer = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(MixBufferMemory) + 15) & ~uintptr_t(15));

  WavePlayLoop(WaveBuffer, uint32_t(BufferFrames) * 4);

  // Songs already playing keep their tempo in seconds at the new rate.
  Song& head = SongList();
  for (Song* song = head.next; song != &head; song = song->next) SongSetBpm(song, song->bpm);

  FramesRendered = 0;
  StopRequest.store(false);
  if (UseThread) {
    ThreadEnded.store(false);
    // A system out of threads is a sound layer that did not open, not an exception that ends
    // the host.
    try {
      MixThreadHandle = std::thread(MixThread);
    } catch (const std::exception&) {  // system_error, or bad_alloc for the thread's state
      ThreadEnded.store(true);
      SoundClose();
      return InitFailed("the mixing thread did not start");
    }
    ThreadStarted = true;
  }
  return true;
}

void SoundClose() {
  StopRequest.store(true, std::memory_order_release);
  if (ThreadStarted) {
    while (!ThreadEnded.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    MixThreadHandle.join();
    ThreadStarted = false;
  }
  std::lock_guard<std::mutex> lock(MixerLock);
  MixRoutine = nullptr;
  ListInit(&MixList);
  delete[] MixBufferMemory;
  MixBufferMemory = nullptr;
  MixBuffer = nullptr;
  if (DeviceOpen) {
    WaveClose();
    DeviceOpen = false;
  }
  delete[] WaveBuffer;
  WaveBuffer = nullptr;
  VoicePoolDestroy();
}

bool SoundThreadStep() {
  if (BufferFrames <= 0 || BlockFrames <= 0) return false;
  const uint64_t played = WaveBytesPlayed() / 4;
  const int playBlock = int((played % uint64_t(BufferFrames)) / uint64_t(BlockFrames));
  return SoundScheduleBlock(playBlock);
}

void SoundPump() { SoundThreadStep(); }

bool SoundScheduleBlock(int playBlock) {
  if (playBlock < 0 || playBlock >= BlockCount) return false;
  // Everything from the write block round the ring to the playing block has been played and is
  // due again, however far the device moved since the last poll (a thread held up, a laptop
  // woken): waiting for the device to come round instead would leave a whole lap of old sound.
  bool rendered = false;
  while (WriteBlock != playBlock) {
    SoundRenderBlock(WriteBlock);
    WriteBlock = WriteBlock + 1 >= BlockCount ? 0 : WriteBlock + 1;
    rendered = true;
  }
  return rendered;
}

void SoundRenderBlock(int block) {
  std::lock_guard<std::mutex> lock(MixerLock);
  if (!MixBuffer || !WaveBuffer || block < 0 || block >= BlockCount) return;
  float* mix = MixBuffer + size_t(block) * size_t(BlockFrames) * 2;
  std::memset(mix, 0, size_t(BlockFrames) * 2 * sizeof(float));

  Song& head = SongList();
  for (Song* song = head.next; song != &head; song = song->next) {
    if (!song->playing) continue;
    int32_t left = song->samplesLeft;
    int32_t done = 0;
    while (done < BlockFrames) {
      if (left <= 0) {
        TickFrame = FramesRendered + uint64_t(done);
        if (song->tickRoutine) song->tickRoutine(song);
        // Read after the tick, so that a tempo change made by it applies to it. A tick
        // always lasts at least one frame, so a song without a tempo cannot stall the thread.
        left = song->samplesPerTick > 0 ? song->samplesPerTick : 1;
      }
      const int32_t n = left < BlockFrames - done ? left : BlockFrames - done;
      if (MixRoutine) MixRoutine(mix + size_t(done) * 2, &MixList, n);
      done += n;
      left -= n;
    }
    song->samplesLeft = left;
  }
  SoundApplyMasterVolume(mix, BlockFrames);  // a listener's volume; nothing at 100 %
  if (ConvertRoutine) ConvertRoutine(WaveBuffer + size_t(block) * size_t(BlockFrames) * 2, mix, BlockFrames);
  FramesRendered += uint64_t(BlockFrames);
}

uint64_t SoundRenderFrame() { return TickFrame; }

// ---- songs

Song* SongLoad(const char* name, SampleDataHook hook) {
  Song* song = new (std::nothrow) Song{};
  if (!song) {
    XmSetLoadError("out of memory");
    return nullptr;
  }
  ListInit(song);
  if (!SoundFileCallbacksInstalled()) {
    delete song;
    XmSetLoadError("no file routines installed");
    return nullptr;
  }
  SoundFile* file = SoundFileOpen(name);
  if (!file) {
    delete song;
    XmSetLoadError("cannot open the file");
    return nullptr;
  }
  song->sampleDataHook = hook;
  const bool ok = XmLoad(song, file);
  SoundFileClose(file);
  if (!ok) {
    SongFree(song);
    return nullptr;
  }
  return song;
}

bool SongPlay(Song* song) {
  if (!song) return false;
  std::lock_guard<std::mutex> lock(MixerLock);
  SongStopLocked(song);
  if (!SongRewind(song, true)) return false;
  ListAppend(song, &SongList());
  song->playing = 1;
  return true;
}

bool SongStop(Song* song) {
  if (!song) return false;
  std::lock_guard<std::mutex> lock(MixerLock);
  SongStopLocked(song);
  return true;
}

bool SongFree(Song* song) {
  if (!song) return false;
  std::lock_guard<std::mutex> lock(MixerLock);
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

void SampleFree(Sample* sample) {
  std::lock_guard<std::mutex> lock(MixerLock);
  SampleFreeLocked(sample);
}

int SongGetOrder(Song* song) { return song ? song->orderPosition.load(std::memory_order_relaxed) : 0; }

int SongGetRow(Song* song) { return song ? song->row.load(std::memory_order_relaxed) : 0; }
