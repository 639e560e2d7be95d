// headless_show.cpp — the show on the headless backend, from the dialog to the last frame.
#include "shell/headless_show.h"

#include "assets/archive.h"
#include "music/sound.h"
#include "platform/wave.h"
#include "scenes/scene.h"
#include "scenes/scenes.h"
#include "shell/display.h"
#include "shell/entry.h"
#include "shell/music_hookup.h"
#include "shell/sequencer.h"

void ScenesResetState();

void ResetShowState() {
  PlatformResetQueue();
  ShellReset();
  ScenesResetState();
}

int RunHeadlessShow(HeadlessBackend& backend, const HeadlessShowOptions& options) {
  // A display left open by a scene stage would make set-up a no-op and the show wait forever.
  if (DirectDrawDevice) CloseSceneStage();
  ResetShowState();
  PlatformSetBackend(&backend);
  WaveUseNullDevice();
  backend.dialogClicks = options.fullscreen ? std::vector<uint32_t>{IDC_START}
                                            : std::vector<uint32_t>{IDC_FULLSCREEN, IDC_START};
  // On a virtual clock the mixing thread would poll in real time and fall behind; instead
  // the blocks that are due are rendered whenever the clock is about to move.
  SoundUseThread(false);
  auto previousIdle = backend.onIdle;
  backend.onIdle = [&](HeadlessBackend& b) {
    SoundPump();
    if (previousIdle) previousIdle(b);
  };
  auto previous = backend.onPresent;
  bool stopping = false;
  if (options.onFrame) {
    backend.onPresent = [&](const Surface& frame) {
      if (!stopping && !options.onFrame(frame)) {
        stopping = true;
        PostMessage(MainWindow, WM_CLOSE, 0, 0);
      }
    };
  }
  const int code = WinMain();
  backend.onPresent = previous;
  backend.onIdle = previousIdle;

  // What the program would leave to the end of the process: the song, sound, archive.
  if (Song) {
    SongFree(Song);
    Song = nullptr;
  }
  SoundClose();
  ArchiveFree();
  ShutdownDemo();
  SoundUseThread(true);
  PlatformSetBackend(nullptr);
  PlatformResetQueue();
  return code;
}

bool OpenSceneStage(const std::string& dataDir) {
  DataDirectory = dataDir;
  FullscreenMode = 0;
  if (Failed(DisplayDeviceCreate(&DirectDrawDevice))) return false;
  SurfaceRequest r;
  r.flags = SurfaceDescFlags::Caps | SurfaceDescFlags::Width | SurfaceDescFlags::Height;
  r.width = uint32_t(ScreenWidth), r.height = uint32_t(ScreenHeight);
  r.caps = SurfaceCaps::OffscreenPlain | SurfaceCaps::SystemMemory;
  DisplayCreateSurface(DirectDrawDevice, r, &WorkBuffer);
  DisplayCreateSurface(DirectDrawDevice, r, &BackBuffer);
  SceneDurationMs = uint32_t(SelfEnding);
  Scene000();
  return AssetArchive != nullptr;
}

void CloseSceneStage() {
  ArchiveFree();
  DisplayDeviceRelease(DirectDrawDevice);
  DirectDrawDevice = nullptr;
  WorkBuffer = BackBuffer = nullptr;
  ForgetPictures();
}
