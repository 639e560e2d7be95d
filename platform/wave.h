// wave.h — the wave output device: 16-bit stereo at a chosen rate, one buffer played in an
// endless loop, and the number of bytes played so far. The null device, whose play count
// follows the clock (and which can capture what it plays into a WAV), is here in the core;
// each backend with a sound card offers its own device beside the backend (sdl_backend.h,
// web_backend.h), and the entry points pair the two in one table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

class WaveDevice {
 public:
  virtual ~WaveDevice() = default;
  // Opens the device for 16-bit signed stereo at rate frames per second; false on failure.
  virtual bool Open(int rate) = 0;
  // Starts playing buffer (bytes long, a whole number of 4-byte frames) in an endless loop.
  // The device reads the buffer while it plays; the caller keeps it alive until Stop.
  virtual void PlayLoop(const int16_t* buffer, uint32_t bytes) = 0;
  // Bytes played since PlayLoop started.
  virtual uint64_t BytesPlayed() = 0;
  // Stops playback; the buffer is no longer read afterwards.
  virtual void Stop() = 0;
  virtual void Close() = 0;
};

// The device without sound: always there, the one WaveOpen uses when none was chosen.
WaveDevice* NullWaveDevice();

// Which device the next WaveOpen uses. The program chooses before SoundInit; null (or no
// choice) is the null device.
void WaveUseDevice(WaveDevice* device);
inline void WaveUseNullDevice() { WaveUseDevice(nullptr); }

// The device in use, as the sound layer drives it.
// Also fails for rates outside 1000..384000, and while the active backend stages the fault
// (BackendFaults::waveOpen).
bool WaveOpen(int rate);
void WavePlayLoop(const int16_t* buffer, uint32_t bytes);
uint64_t WaveBytesPlayed();
void WaveStop();
void WaveClose();

// Null device: its clock (TimeGetTime by default; tests and exports may give their own
// millisecond clock), and an optional capture of everything it plays into a WAV file,
// written from the moment PlayLoop starts until WaveClose. Both take effect at the next open.
using WaveClock = uint32_t (*)();
void WaveNullSetClock(WaveClock clock);
void WaveNullCaptureTo(const char* wavPath);  // null or "" for none
// The same capture handed, as it plays, to a function instead of a file (an encoder fed while
// the show runs); an empty function for none. Takes effect at the next PlayLoop.
using WaveSink = std::function<void(const uint8_t* bytes, size_t count)>;
void WaveNullCaptureSink(WaveSink sink);

// Asks for the highest scheduling priority for the calling thread (the mixing thread);
// refusal is ignored.
void ThreadSetTimeCritical();
