// wave.cpp — routes the sound layer's wave calls to the chosen device (null by default).
#include "platform/wave.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <sched.h>
#endif

#include "platform/backend.h"

#ifdef _WIN32
void ThreadSetTimeCriticalWin32();  // platform/win32/win32_system.cpp
#endif

namespace {
WaveDevice* Chosen = nullptr;
WaveDevice* Active = nullptr;  // the device that is open, if any

bool OpenFaultStaged() {
  const PlatformBackend* backend = PlatformGetBackend();
  return backend && backend->Faults().waveOpen;
}
}  // namespace

void WaveUseDevice(WaveDevice* device) { Chosen = device; }

bool WaveOpen(int rate) {
  if (Active) WaveClose();
  if (OpenFaultStaged() || rate < 1000 || rate > 384000) return false;
  WaveDevice* device = Chosen ? Chosen : NullWaveDevice();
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
