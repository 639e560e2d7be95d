// null_wave.cpp — a wave device without sound: its play count follows a millisecond clock
// (real or virtual), and what it "plays" can be captured into a 16-bit stereo WAV file.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/wave.h"

namespace {

// Plays a looping buffer by arithmetic alone: elapsed clock time becomes a byte count, and the
// bytes passed since the last query go to a WAV file, a sink or both. Nothing runs in the
// background, so count and capture advance only when BytesPlayed is called, directly or through
// Stop. The clock, path and sink are set on the one shared device and take effect for capture at
// PlayLoop.
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// Called twice per file: with size 0 to reserve the 44 bytes, then on closing with the real size.
// The last seek returns to the end, so samples are appended after the header.
void WriteWavHeader(FILE* file, int rate, uint32_t dataBytes) {
  uint8_t h[44];
  std::memcpy(h, "RIFF", 4);
  PutLe32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLe32(h + 16, 16);
  PutLe16(h + 20, 1);  // PCM
  PutLe16(h + 22, 2);
  PutLe32(h + 24, uint32_t(rate));
  PutLe32(h + 28, uint32_t(rate) * 4);
  PutLe16(h + 32, 4);
  PutLe16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  PutLe32(h + 40, dataBytes);
  std::fseek(file, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, file);
  std::fseek(file, 0, SEEK_END);
}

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
    // Cuts the loop to whole 4-byte stereo frames: 1003 bytes become 1000. A result of 0 leaves
    // the device not playing, which also keeps Capture from dividing by zero.
    size_ = bytes & ~3u;
    elapsedMs_ = 0;
    played_ = 0;
    captured_ = 0;
    lastClock_ = clock();
    sinkActive_ = bool(sink);
    playing_ = buffer_ && size_ > 0;
    if (playing_ && !capturePath.empty() && !capture_) {
      capture_ = std::fopen(capturePath.c_str(), "wb");
      if (capture_) WriteWavHeader(capture_, rate_, 0);
    }
  }

  uint64_t BytesPlayed() override {
    if (!playing_) return played_;
    uint32_t now = clock();
    elapsedMs_ += uint32_t(now - lastClock_);  // unsigned difference survives the clock's wrap
    lastClock_ = now;
    // Worked out from the total time, so rounding does not build up, and divided before the
    // multiplication by 4 to stay on whole frames: 1 ms at 44100 gives 44 frames, 176 bytes.
    played_ = elapsedMs_ * uint64_t(rate_) / 1000 * 4;
    Capture();
    return played_;
  }

  void Stop() override {
    if (playing_) BytesPlayed();
    playing_ = false;
  }

  void Close() override {
    // Stop captures the last stretch while the file and buffer are still there.
    Stop();
    if (capture_) {
      // The cap leaves room for the 36 that the header adds to the size, which would otherwise
      // overflow 32 bits.
      uint64_t bytes = captured_ > 0xFFFFFFD0u ? 0xFFFFFFD0u : captured_;
      WriteWavHeader(capture_, rate_, uint32_t(bytes));
      std::fclose(capture_);
      capture_ = nullptr;
    }
    buffer_ = nullptr;
    sinkActive_ = false;
  }

 private:
  // Appends what the loop has played since the last look, as a real device would have read it.
  void Capture() {
    if (!capture_ && !sinkActive_) return;
    while (captured_ < played_) {
      uint32_t at = uint32_t(captured_ % size_);
      uint64_t run = size_ - at;
      // A run ends at the buffer's end or at the play count. With 1000 bytes, 900 captured and
      // 1100 played, it writes 100 from offset 900, then 100 from the start.
      if (run > played_ - captured_) run = played_ - captured_;
      if (sinkActive_) sink(buffer_ + at, size_t(run));
      if (capture_) std::fwrite(buffer_ + at, 1, size_t(run), capture_);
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
  FILE* capture_ = nullptr;
  bool sinkActive_ = false;
};

NullWave& Device() {
  static NullWave device;
  return device;
}

}  // namespace

WaveDevice* WaveNullDevice() { return &Device(); }

void WaveNullSetClock(WaveClock clock) { Device().clock = clock ? clock : DefaultClock; }

void WaveNullCaptureTo(const char* wavPath) { Device().capturePath = wavPath ? wavPath : ""; }

void WaveNullCaptureSink(WaveSink sink) { Device().sink = std::move(sink); }
