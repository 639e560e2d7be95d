// web_wave.cpp — the wave device on Web Audio: the page's AudioWorklet processor plays what the
// sound layer renders into the looping buffer, and the frames it has played are the position.
#include <emscripten.h>

#include <algorithm>

#include "platform/platform.h"
#include "platform/wave.h"
#include "platform/web/web_backend.h"

extern "C" {
// library_vexel.js
int vexel_audio_open(int rate, int silent);
void vexel_audio_play(const int16_t* ring, uint32_t bytes, double startFrame, int atOnce);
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
    rate_ = rate;
    leadFrames_ = uint64_t(rate) * 3 / 10;
    return vexel_audio_open(rate, silent ? 1 : 0) != 0;
  }
  void PlayLoop(const int16_t* buffer, uint32_t bytes) override {
    playing_ = buffer && bytes >= 4;
    SeenFrames = 0;
    sent_ = 0;
    ring_ = buffer;
    ringBytes_ = bytes & ~3u;
    ringFrames_ = bytes / 4;
    replayMs_ = 0;
    replayClock_ = TimeGetTime();
    if (playing_ && !WebReplaying()) vexel_audio_play(buffer, ringBytes_, 0, 0);
  }
  bool silent = false;
  bool Playing() const { return playing_; }
  uint64_t BytesPlayed() override {
    if (!playing_) return stopped_;
    if (WebReplaying()) {
      // As the null device counts on the exports' virtual clock, to the millisecond.
      const uint32_t now = TimeGetTime();
      replayMs_ += uint32_t(now - replayClock_);
      replayClock_ = now;
      SeenFrames = replayMs_ * uint64_t(rate_) / 1000;
    }
    return SeenFrames * 4;
  }
  void Stop() override {
    if (!playing_) return;
    stopped_ = BytesPlayed();
    if (!WebReplaying()) vexel_audio_stop();
    playing_ = false;
  }
  void Close() override {
    Stop();
    vexel_audio_close();
  }
  // The replay is over at virtual time `clock`, the moment of the frame the page shows first:
  // the processor plays from the sample the position has there, as the export's sound of
  // that frame starts.
  void GoLive(uint32_t clock) {
    if (!playing_) return;
    replayMs_ += uint32_t(clock - replayClock_);
    replayClock_ = clock;
    SeenFrames = replayMs_ * uint64_t(rate_) / 1000;
    sent_ = SeenFrames;
    vexel_audio_play(ring_, ringBytes_, double(SeenFrames), 1);
  }
  // Hands the processor what the sound layer has rendered ahead of the position, up to about
  // 300 ms of it; frames it has already played are not sent again. After a pump the sound
  // layer has rendered every block up to the playing one, so the buffer holds new sound for
  // all of it but the playing block's stretch behind the position: three quarters of it
  // (300 ms of the 400 ms buffer) is always safe to send.
  void Feed() {
    if (!playing_ || WebReplaying()) return;
    const uint64_t upTo = SeenFrames + std::min(leadFrames_, uint64_t(ringFrames_) * 3 / 4);
    const uint64_t from = std::max(sent_, SeenFrames);
    if (upTo > from && vexel_audio_send(double(from), uint32_t(upTo - from))) sent_ = upTo;
  }

 private:
  bool playing_ = false;
  uint64_t stopped_ = 0, sent_ = 0, leadFrames_ = 13230;
  uint32_t ringFrames_ = 0, ringBytes_ = 0;
  const int16_t* ring_ = nullptr;
  int rate_ = 44100;
  uint64_t replayMs_ = 0;
  uint32_t replayClock_ = 0;
};

WebWave TheDevice;
bool Pumping = false;
}  // namespace

void WebSetSoundPump(void (*pump)()) { BlockPump = pump; }

void WebPumpSound() {
  if (!BlockPump || Pumping) return;
  Pumping = true;
  if (TheDevice.Playing() && !WebReplaying()) SeenFrames = uint64_t(vexel_audio_frames());
  BlockPump();
  TheDevice.Feed();
  Pumping = false;
}

void WebWaveGoLive(uint32_t clock) { TheDevice.GoLive(clock); }

WaveDevice* WebWaveDevice(bool silent) {
  TheDevice.silent = silent;
  return &TheDevice;
}

// The processor's reports call this, as does the backend around every wait.
extern "C" EMSCRIPTEN_KEEPALIVE void WebSoundPump() { WebPumpSound(); }
