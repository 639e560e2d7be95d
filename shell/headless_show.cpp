// headless_show.cpp — the show on the headless backend, from the dialog to the last frame.
#include "shell/headless_show.h"

#include "assets/archive.h"
#include "scenes/scene.h"
#include "scenes/scenes.h"
#include "shell/entry.h"
#include "shell/sequencer.h"
#include "shell/show_run.h"
#include "show/display.h"
#include "show/show_state.h"

int RunHeadlessShow(HeadlessBackend& backend, const HeadlessShowOptions& options) {
  backend.dialogClicks = options.fullscreen ? std::vector<uint32_t>{IDC_START}
                                            : std::vector<uint32_t>{IDC_FULLSCREEN, IDC_START};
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
  ShowSettings settings;
  settings.dataDir = DataDirectory;
  // The backend's virtual clock drives the null device: the sound renders on that clock.
  const int code = RunShow(backend, NullWaveDevice(), settings);
  backend.onPresent = previous;
  return code;
}

bool OpenSceneStage(PlatformBackend& backend, const std::string& dataDir) {
  OpenShowPlatform(backend, nullptr, dataDir);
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
