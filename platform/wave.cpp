// wave.cpp — routes the sound layer's wave calls to the chosen device (null by default).
#include "platform/wave.h"

#include <pthread.h>
#include <sched.h>

#include "platform/backend.h"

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
#ifdef __EMSCRIPTEN__
  // A page without shared memory has no threads to raise: its sound is mixed on the main thread.
#else
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO);
  // Without the right to real-time scheduling this fails; the thread then runs at normal priority.
  (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
#endif
}
