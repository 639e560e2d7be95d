// headless_show.cpp — the show on the headless backend, from the dialog to the last frame.
#include "shell/headless_show.h"

#include "assets/archive.h"
#include "music/sound.h"
#include "platform/wave.h"
#include "scenes/scene.h"
#include "scenes/scenes.h"
#include "shell/entry.h"
#include "shell/sequencer.h"
#include "show/display.h"
#include "show/show_state.h"

int RunHeadlessShow(HeadlessBackend& backend, const HeadlessShowOptions& options) {
  // Also closes a scene stage left open, whose display would make set-up a no-op.
  ShowReset();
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
        PostMessage(Show.MainWindow, WM_CLOSE, 0, 0);
      }
    };
  }
  const int code = WinMain();
  backend.onPresent = previous;
  backend.onIdle = previousIdle;

  // What the program would leave to the end of the process.
  ShowRelease();
  ShutdownDemo();
  SoundUseThread(true);
  PlatformSetBackend(nullptr);
  PlatformResetQueue();
  return code;
}

bool OpenSceneStage(const std::string& dataDir) {
  DataDirectory = dataDir;
  Show.FullscreenMode = 0;
  Show.Timeline = Timeline;
  if (Failed(DisplayDeviceCreate(&Show.DirectDrawDevice))) return false;
  SurfaceRequest r;
  r.flags = SurfaceDescFlags::Caps | SurfaceDescFlags::Width | SurfaceDescFlags::Height;
  r.width = uint32_t(ScreenWidth), r.height = uint32_t(ScreenHeight);
  r.caps = SurfaceCaps::OffscreenPlain | SurfaceCaps::SystemMemory;
  DisplayCreateSurface(Show.DirectDrawDevice, r, &Show.WorkBuffer);
  DisplayCreateSurface(Show.DirectDrawDevice, r, &Show.BackBuffer);
  Show.SceneDurationMs = uint32_t(SelfEnding);
  Scene000();
  return Show.AssetArchive != nullptr;
}

void LoadActOf(int entry) {
  int e = entry;
  while (e > 0 && Timeline[e].DurationMs != SelfEnding) --e;
  Show.TimelineIndex = uint32_t(e);
  Show.SceneDurationMs = uint32_t(SelfEnding);
  // Entry 2 also starts the song, which a stage has not loaded: that start does nothing.
  Timeline[e].Scene();
}

void RunSceneFrame(int entry, uint32_t t) {
  Show.TimelineIndex = uint32_t(entry);
  Show.SceneElapsedMs = t;
  Show.SceneDurationMs = uint32_t(Timeline[entry].DurationMs);
  Timeline[entry].Scene();
}
