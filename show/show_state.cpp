// show_state.cpp — the one show state and its reset.
#include "show/show_state.h"

#include "assets/archive.h"
#include "music/sound.h"

ShowState Show;

void ShowReset() {
  if (Show.Soundtrack) SongFree(Show.Soundtrack);
  SoundClose();
  SoundResetBlockPosition();
  ArchiveRelease(Show.AssetArchive);
  // The device owns every surface made through it: the buffers and the pictures go with it.
  if (Show.DirectDrawDevice) DisplayDeviceRelease(Show.DirectDrawDevice);
  Show = ShowState{};
  PlatformResetQueue();
}
