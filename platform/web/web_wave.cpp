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
// The sound layer renders a block only while it is behind the play block, and after the last
// block only once the play block is 0 or 1 again: a position that jumps across the end of the
// ring would leave it waiting a whole loop. The processor's reports move the position in
// steps of several blocks, so the position the sound layer sees is walked up to them in
// steps shorter than a block.
constexpr uint64_t StepFrames = 256;
uint64_t SeenFrames = 0;
void (*BlockPump)() = nullptr;
uint64_t (*RenderedUpTo)(uint64_t played) = nullptr;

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
  // 300 ms of it; frames it has already played are not sent again.
  void Feed() {
    if (!playing_ || !RenderedUpTo) return;
    const uint64_t upTo = std::min(RenderedUpTo(SeenFrames), SeenFrames + leadFrames_);
    const uint64_t from = std::max(sent_, SeenFrames);
    if (upTo > from && vexel_audio_send(double(from), uint32_t(upTo - from))) sent_ = upTo;
  }

 private:
  bool playing_ = false;
  uint64_t stopped_ = 0, sent_ = 0, leadFrames_ = 13230;
};

WebWave TheDevice;
bool Pumping = false;
}  // namespace

void WebSetSoundPump(void (*pump)(), uint64_t (*renderedUpTo)(uint64_t played)) {
  BlockPump = pump;
  RenderedUpTo = renderedUpTo;
}

void WebPumpSound() {
  if (!BlockPump || Pumping) return;
  Pumping = true;
  if (TheDevice.Playing()) {
    const uint64_t clock = uint64_t(vexel_audio_frames());
    while (SeenFrames < clock) {
      SeenFrames = SeenFrames + StepFrames < clock ? SeenFrames + StepFrames : clock;
      BlockPump();
    }
  }
  BlockPump();
  TheDevice.Feed();
  Pumping = false;
}

void WaveUseWebDevice(bool silent) {
  TheDevice.silent = silent;
  WaveUseDevice(&TheDevice);
}

// The processor's reports call this, as does the backend around every wait.
extern "C" EMSCRIPTEN_KEEPALIVE void WebSoundPump() { WebPumpSound(); }
