// sdl_wave.cpp — the wave device on SDL audio: the callback copies from the looping buffer at
// its cursor and counts the bytes it has handed to the sound card.
#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/sdl/sdl_backend.h"
#include "platform/wave.h"

namespace {

// SDL runs Callback on its own audio thread. The buffer, size and cursor are changed under the
// device lock during playback; the played count is atomic, so it can be read without that lock.
class SdlWave : public WaveDevice {
 public:
  bool Open(int rate) override {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms at 44100 Hz, well inside one 20 ms block
    want.callback = &SdlWave::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The final 0 allows no changes to the format, so SDL converts if the card differs and the
    // callback can count on 16-bit stereo. The device opens paused; PlayLoop starts it.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    buffer_ = nullptr;
    size_ = 0;
    cursor_ = 0;
    played_ = 0;
    return true;
  }

  void PlayLoop(const int16_t* buffer, uint32_t bytes) override {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    buffer_ = reinterpret_cast<const uint8_t*>(buffer);
    // Rounds down to whole stereo frames of 4 bytes: 1003 becomes 1000. The buffer is not copied
    // and must outlive playback.
    size_ = bytes & ~3u;
    cursor_ = 0;
    played_ = 0;
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
  }

  uint64_t BytesPlayed() override { return played_.load(std::memory_order_acquire); }

  void Stop() override {
    if (device_ == 0) return;
    SDL_PauseAudioDevice(device_, 1);
    SDL_LockAudioDevice(device_);
    // The played count stays readable until the next PlayLoop or Open.
    buffer_ = nullptr;
    size_ = 0;
    SDL_UnlockAudioDevice(device_);
  }

  void Close() override {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  static void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SdlWave*>(userdata);
    // Silence is not counted as played.
    if (!self->buffer_ || self->size_ == 0) {
      std::memset(stream, 0, size_t(len));
      return;
    }
    int done = 0;
    // Wraps as often as needed: with size 3000, cursor 2000 and len 2048, it copies 1000 bytes,
    // then 1048 from the start.
    while (done < len) {
      uint32_t run = self->size_ - self->cursor_;
      if (run > uint32_t(len - done)) run = uint32_t(len - done);
      std::memcpy(stream + done, self->buffer_ + self->cursor_, run);
      done += int(run);
      self->cursor_ += run;
      if (self->cursor_ >= self->size_) self->cursor_ = 0;
    }
    self->played_.fetch_add(uint64_t(len), std::memory_order_release);
  }

  SDL_AudioDeviceID device_ = 0;
  const uint8_t* buffer_ = nullptr;
  uint32_t size_ = 0;
  uint32_t cursor_ = 0;
  std::atomic<uint64_t> played_{0};
};

SdlWave& Device() {
  static SdlWave device;
  return device;
}

}  // namespace

WaveDevice* SdlWaveDevice() { return &Device(); }
