// win32_wave.cpp — the wave device on waveOut: one header over the whole ring, looped without
// end (WHDR_BEGINLOOP | WHDR_ENDLOOP), and the bytes played from waveOutGetPosition, whose
// 32-bit count is widened to 64 bits across its wrap (about 6.8 hours at 44100 Hz).
#include <mutex>

#include "platform/wave.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_backend.h"

namespace {

class Win32Wave : public WaveDevice {
 public:
  bool Open(int rate) override {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = DWORD(rate);
    f.wBitsPerSample = 16;
    f.nBlockAlign = 4;
    f.nAvgBytesPerSec = DWORD(rate) * 4;
    if (waveOutOpen(&out_, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
      out_ = nullptr;
      return false;
    }
    return true;
  }

  void PlayLoop(const int16_t* buffer, uint32_t bytes) override {
    if (!out_) return;
    Stop();
    header_ = WAVEHDR{};
    header_.lpData = reinterpret_cast<LPSTR>(const_cast<int16_t*>(buffer));
    header_.dwBufferLength = bytes & ~3u;
    header_.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    header_.dwLoops = 0xFFFFFFFFu;  // as good as endless: 2^32 passes of the ring
    if (waveOutPrepareHeader(out_, &header_, sizeof header_) != MMSYSERR_NOERROR) return;
    prepared_ = true;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      last_ = 0, played_ = 0;
    }
    waveOutWrite(out_, &header_, sizeof header_);
  }

  uint64_t BytesPlayed() override {
    std::lock_guard<std::mutex> lock(mutex_);  // asked by the mixing thread and the show
    if (!out_ || !prepared_) return played_;
    MMTIME t{};
    t.wType = TIME_BYTES;
    if (waveOutGetPosition(out_, &t, sizeof t) != MMSYSERR_NOERROR || t.wType != TIME_BYTES) return played_;
    played_ += uint32_t(t.u.cb - last_);  // modulo 2^32: right across the wrap
    last_ = t.u.cb;
    return played_;
  }

  void Stop() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!out_ || !prepared_) return;
    waveOutReset(out_);
    waveOutUnprepareHeader(out_, &header_, sizeof header_);
    prepared_ = false;
  }

  void Close() override {
    if (!out_) return;
    Stop();
    waveOutClose(out_);
    out_ = nullptr;
  }

 private:
  HWAVEOUT out_ = nullptr;
  WAVEHDR header_{};
  bool prepared_ = false;
  std::mutex mutex_;
  DWORD last_ = 0;
  uint64_t played_ = 0;
};

}  // namespace

WaveDevice* Win32WaveDevice() {
  static Win32Wave device;
  return &device;
}
