// show_state.cpp — the one show state and its reset.
#include "show/show_state.h"

#include "assets/archive.h"
#include "music/sound.h"
#include "show/music_hookup.h"

ShowState Show;

void ShowRelease() {
  MusicEnd();
  ArchiveRelease(Show.AssetArchive);
  Show.AssetArchive = nullptr;
}

void ShowReset() {
  ShowRelease();
  SoundReset();
  // The device owns every surface made through it: the buffers and the pictures go with it.
  if (Show.DirectDrawDevice) DisplayDeviceRelease(Show.DirectDrawDevice);
  Show = ShowState{};
  PlatformResetQueue();
}
