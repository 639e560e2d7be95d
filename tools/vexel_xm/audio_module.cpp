// audio_module.cpp — the one entry of vexel-xm-audio.so, the module that holds the SDL wave
// device: live play loads it on demand, so that the program itself starts without SDL.
#include "platform/sdl/sdl_backend.h"
#include "platform/wave.h"

extern "C" __attribute__((visibility("default"))) WaveDevice* VexelXmAudioDevice() { return SdlWaveDevice(); }
