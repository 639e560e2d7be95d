// web_wave.cpp — the wave device on Web Audio: the looping buffer is read by the page's audio
// node in place, and the bytes played are the audio clock's frames.
#include <emscripten.h>

#include "platform/wave.h"
#include "platform/web/web_backend.h"

extern "C" {
// library_vexel.js
int vexel_audio_open(int rate, int silent);
void vexel_audio_play(const int16_t* ring, uint32_t bytes);
double vexel_audio_frames();
void vexel_audio_stop();
void vexel_audio_close();
}

namespace {
// The mixing thread of the desktop looks at the device every 2 ms and so sees the play
// position move a little at a time; it relies on that (a block is rendered only when the play
// block has left it, and after the last block only once the play block is 0 or 1 again).
// The page's audio clock moves in whole buffers of its audio node, so the position the
// sound layer sees is walked up to the clock in steps shorter than a block.
constexpr uint64_t StepFrames = 256;
uint64_t SeenFrames = 0;
void (*BlockPump)() = nullptr;

class WebWave : public WaveDevice {
 public:
  bool Open(int rate) override { return vexel_audio_open(rate, silent ? 1 : 0) != 0; }
  void PlayLoop(const int16_t* buffer, uint32_t bytes) override {
    playing_ = buffer && bytes >= 4;
    SeenFrames = 0;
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

 private:
  bool playing_ = false;
  uint64_t stopped_ = 0;
};

WebWave TheDevice;
bool Pumping = false;
}  // namespace

void WebSetSoundPump(void (*pump)()) { BlockPump = pump; }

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
  Pumping = false;
}

WaveDevice* WebWaveDevice(bool silent) {
  TheDevice.silent = silent;
  return &TheDevice;
}

// The page's audio node calls this after every buffer it has taken from the ring.
extern "C" EMSCRIPTEN_KEEPALIVE void WebSoundPump() { WebPumpSound(); }
