// show_run.cpp — the show's start and end, the same for every entry point.
#include "shell/show_run.h"

#include "assets/archive.h"
#include "music/sound.h"
#include "shell/entry.h"
#include "shell/options.h"
#include "show/display.h"
#include "show/show_state.h"

ShowSettings ShowSettingsFrom(const Options& options, const std::string& dataDir) {
  ShowSettings settings;
  settings.dialog = !options.window && !options.fullscreen;
  settings.fullscreen = options.fullscreen;
  settings.dataDir = dataDir;
  settings.silent = options.silent;
  settings.scaling = options.scaling;
  settings.exclusive = options.exclusive;
  return settings;
}

void OpenShowPlatform(PlatformBackend& backend, WaveDevice* wave, const std::string& dataDir) {
  // Also closes whatever an earlier show or scene stage left open.
  ShowReset();
  PlatformSetBackend(&backend);
  WaveUseDevice(wave);
  SoundUseThread(!backend.SetSoundPump(SoundPump));
  DataDirectory = dataDir;
}

void StartShow(PlatformBackend& backend, WaveDevice* wave, const ShowSettings& settings) {
  OpenShowPlatform(backend, wave, settings.dataDir);
  WinMainStart(settings.dialog, settings.fullscreen);
}

void EndShow() {
  // The mixing thread stops before anything it reads goes.
  ShowRelease();
  ShutdownDemo();
  if (PlatformBackend* backend = PlatformGetBackend()) backend->SetSoundPump(nullptr);
  SoundReset();
  WaveUseDevice(nullptr);
  PlatformSetBackend(nullptr);
  PlatformResetQueue();
}

int RunShow(PlatformBackend& backend, WaveDevice* wave, const ShowSettings& settings) {
  StartShow(backend, wave, settings);
  const int code = RunMessageLoop();
  EndShow();
  return code;
}
