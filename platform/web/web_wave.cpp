// web_wave.cpp — the wave device on Web Audio: the looping buffer is read by the page's audio
// node in place, and the bytes played are the audio clock's frames.
#include "platform/wave.h"
#include "platform/web/web_backend.h"

extern "C" {
// library_vexel.js
int vexel_audio_open(int rate);
void vexel_audio_play(const int16_t* ring, uint32_t bytes);
double vexel_audio_frames();
void vexel_audio_stop();
void vexel_audio_close();
}

namespace {
class WebWave : public WaveDevice {
 public:
  bool Open(int rate) override { return vexel_audio_open(rate) != 0; }
  void PlayLoop(const int16_t* buffer, uint32_t bytes) override {
    playing_ = buffer && bytes >= 4;
    if (playing_) vexel_audio_play(buffer, bytes & ~3u);
  }
  uint64_t BytesPlayed() override { return playing_ ? uint64_t(vexel_audio_frames()) * 4 : stopped_; }
  void Stop() override {
    if (!playing_) return;
    stopped_ = uint64_t(vexel_audio_frames()) * 4;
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
}  // namespace

void WaveUseWebDevice() {
  static WebWave device;
  WaveUseDevice(&device);
}
