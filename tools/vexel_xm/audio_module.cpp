// audio_module.cpp — the one entry of vexel-xm-audio.so, the module that holds the SDL wave
// device: live play loads it on demand, so that the program itself starts without SDL.
#include "platform/wave.h"

namespace {
WaveDevice* Chosen = nullptr;
}  // namespace

// The SDL device hands itself to this stand-in for the platform's chooser: the module keeps no
// platform of its own, and the program installs the device in its own.
void WaveUseDevice(WaveDevice* device) { Chosen = device; }

extern "C" __attribute__((visibility("default"))) WaveDevice* VexelXmAudioDevice() {
  WaveUseSdlDevice();
  return Chosen;
}
