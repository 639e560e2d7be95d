// web_wave.cpp — the wave device on Web Audio: the page's AudioWorklet processor plays what the
// sound layer renders into the looping buffer, and the frames it has played are the position.
#include <emscripten.h>

#include <algorithm>

#include "platform/wave.h"
#include "platform/web/web_backend.h"

extern "C" {
// library_vexel.js
int vexel_audio_open(int rate, int silent);
void vexel_audio_play(const int16_t* ring, uint32_t bytes);
double vexel_audio_frames();
int vexel_audio_send(double from, uint32_t count);
void vexel_audio_stop();
void vexel_audio_close();
}

namespace {
uint64_t SeenFrames = 0;  // the play position as the processor last reported it
void (*BlockPump)() = nullptr;

class WebWave : public WaveDevice {
 public:
  bool Open(int rate) override {
    leadFrames_ = uint64_t(rate) * 3 / 10;
    return vexel_audio_open(rate, silent ? 1 : 0) != 0;
  }
  void PlayLoop(const int16_t* buffer, uint32_t bytes) override {
    playing_ = buffer && bytes >= 4;
    SeenFrames = 0;
    sent_ = 0;
    ringFrames_ = bytes / 4;
    if (playing_) vexel_audio_play(buffer, bytes & ~3u);
  }
  bool silent = false;
  bool Playing() const { return playing_; }
  uint64_t BytesPlayed() override { return playing_ ? SeenFrames * 4 : stopped_; }
  void Stop() override {
    if (!playing_) return;
    stopped_ = SeenFrames * 4;
    vexel_audio_stop();
    playing_ = false;
  }
  void Close() override {
    Stop();
    vexel_audio_close();
  }
  // Hands the processor what the sound layer has rendered ahead of the position, up to about
  // 300 ms of it; frames it has already played are not sent again. After a pump the sound
  // layer has rendered every block up to the playing one, so the buffer holds new sound for
  // all of it but the playing block's stretch behind the position: three quarters of it
  // (300 ms of the 400 ms buffer) is always safe to send.
  void Feed() {
    if (!playing_) return;
    const uint64_t upTo = SeenFrames + std::min(leadFrames_, uint64_t(ringFrames_) * 3 / 4);
    const uint64_t from = std::max(sent_, SeenFrames);
    if (upTo > from && vexel_audio_send(double(from), uint32_t(upTo - from))) sent_ = upTo;
  }

 private:
  bool playing_ = false;
  uint64_t stopped_ = 0, sent_ = 0, leadFrames_ = 13230;
  uint32_t ringFrames_ = 0;
};

WebWave TheDevice;
bool Pumping = false;
}  // namespace

void WebSetSoundPump(void (*pump)()) { BlockPump = pump; }

void WebPumpSound() {
  if (!BlockPump || Pumping) return;
  Pumping = true;
  if (TheDevice.Playing()) SeenFrames = uint64_t(vexel_audio_frames());
  BlockPump();
  TheDevice.Feed();
  Pumping = false;
}

WaveDevice* WebWaveDevice(bool silent) {
  TheDevice.silent = silent;
  return &TheDevice;
}

// The processor's reports call this, as does the backend around every wait.
extern "C" EMSCRIPTEN_KEEPALIVE void WebSoundPump() { WebPumpSound(); }
