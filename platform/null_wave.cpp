// null_wave.cpp — a wave device without sound: its play count follows a millisecond clock
// (real or virtual), and what it "plays" can be captured into a 16-bit stereo WAV file.
#include <mutex>
#include <string>

#include "platform/platform.h"
#include "platform/wav_file.h"
#include "platform/wave.h"

namespace {

uint32_t DefaultClock() { return TimeGetTime(); }

class NullWave : public WaveDevice {
 public:
  WaveClock clock = DefaultClock;
  std::string capturePath;
  WaveSink sink;

  bool Open(int rate) override {
    rate_ = rate;
    playing_ = false;
    played_ = 0;
    return true;
  }

  void PlayLoop(const int16_t* buffer, uint32_t bytes) override {
    buffer_ = reinterpret_cast<const uint8_t*>(buffer);
    size_ = bytes & ~3u;
    elapsedMs_ = 0;
    played_ = 0;
    captured_ = 0;
    lastClock_ = clock();
    sinkActive_ = bool(sink);
    playing_ = buffer_ && size_ > 0;
    if (playing_ && !capturePath.empty() && !capture_.file) WavFileOpen(capture_, capturePath.c_str(), rate_, 2);
  }

  // Any thread may ask where the device plays (the interface allows it; today only the mixing
  // thread does), and asking moves the count and the capture on: one at a time. Opening and
  // closing the device are the sound layer's, which never does them while its thread runs.
  uint64_t BytesPlayed() override {
    std::lock_guard<std::mutex> hold(countLock_);
    if (!playing_) return played_;
    uint32_t now = clock();
    elapsedMs_ += uint32_t(now - lastClock_);  // unsigned difference survives the clock's wrap
    lastClock_ = now;
    played_ = elapsedMs_ * uint64_t(rate_) / 1000 * 4;
    Capture();
    return played_;
  }

  void Stop() override {
    BytesPlayed();
    std::lock_guard<std::mutex> hold(countLock_);
    playing_ = false;
  }

  void Close() override {
    Stop();
    WavFileClose(capture_);
    buffer_ = nullptr;
    sinkActive_ = false;
  }

 private:
  // Appends what the loop has played since the last look, as a real device would have read it.
  void Capture() {
    if (!capture_.file && !sinkActive_) return;
    while (captured_ < played_) {
      uint32_t at = uint32_t(captured_ % size_);
      uint64_t run = size_ - at;
      if (run > played_ - captured_) run = played_ - captured_;
      if (sinkActive_) sink(buffer_ + at, size_t(run));
      if (capture_.file) WavFileAppend(capture_, buffer_ + at, size_t(run) / 4);
      captured_ += run;
    }
  }

  int rate_ = 44100;
  bool playing_ = false;
  const uint8_t* buffer_ = nullptr;
  uint32_t size_ = 0;
  uint32_t lastClock_ = 0;
  uint64_t elapsedMs_ = 0;
  uint64_t played_ = 0;
  uint64_t captured_ = 0;
  WavFile capture_;
  bool sinkActive_ = false;
  std::mutex countLock_;
};

NullWave& Device() {
  static NullWave device;
  return device;
}

}  // namespace

WaveDevice* NullWaveDevice() { return &Device(); }

void WaveNullSetClock(WaveClock clock) { Device().clock = clock ? clock : DefaultClock; }

void WaveNullCaptureTo(const char* wavPath) { Device().capturePath = wavPath ? wavPath : ""; }

void WaveNullCaptureSink(WaveSink sink) { Device().sink = std::move(sink); }
