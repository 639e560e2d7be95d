// wave.cpp — routes the sound layer's wave calls to the chosen device (null by default).
#include "platform/wave.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <sched.h>
#endif

#include <atomic>

WaveDevice* WaveNullDevice();  // null_wave.cpp
#ifdef _WIN32
void ThreadSetTimeCriticalWin32();  // platform/win32/win32_thread.cpp
#endif

namespace {
WaveDevice* Chosen = nullptr;
WaveDevice* Active = nullptr;  // the device that is open, if any
std::atomic<bool> OpenFails{false};
}  // namespace

void WaveUseNullDevice() { Chosen = WaveNullDevice(); }
void WaveUseDevice(WaveDevice* device) { Chosen = device ? device : WaveNullDevice(); }
void WaveSetOpenFails(bool fails) { OpenFails = fails; }

bool WaveOpen(int rate) {
  if (Active) WaveClose();
  if (OpenFails || rate < 1000 || rate > 384000) return false;
  WaveDevice* device = Chosen ? Chosen : WaveNullDevice();
  if (!device->Open(rate)) return false;
  Active = device;
  return true;
}

void WavePlayLoop(const int16_t* buffer, uint32_t bytes) {
  if (Active) Active->PlayLoop(buffer, bytes);
}

uint64_t WaveBytesPlayed() { return Active ? Active->BytesPlayed() : 0; }

void WaveStop() {
  if (Active) Active->Stop();
}

void WaveClose() {
  if (!Active) return;
  Active->Stop();
  Active->Close();
  Active = nullptr;
}

void ThreadSetTimeCritical() {
#if defined(__EMSCRIPTEN__)
  // A page without shared memory has no threads to raise: its sound is mixed on the main thread.
#elif defined(_WIN32)
  // winpthreads refuses SCHED_FIFO, and its minimum maps to idle: ask Windows itself.
  ThreadSetTimeCriticalWin32();
#else
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO);
  // Without the right to real-time scheduling this fails; the thread then runs at normal priority.
  (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
#endif
}
