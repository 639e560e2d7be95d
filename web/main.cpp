// main.cpp (web) — vexel's entry point in the browser: the page hands over its query string as
// the command line (data already fetched into /data), and the show runs on the web backend
// through the same entry routine, loop and set-up as on the desktop.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/archive.h"
#include "music/sound.h"
#include "platform/headless/headless.h"
#include "platform/wave.h"
#include "platform/web/web_backend.h"
#include "scenes/scene.h"
#include "scenes/scenes.h"
#include "shell/entry.h"
#include "shell/frame_capture.h"
#include "shell/headless_show.h"
#include "shell/music_hookup.h"
#include "shell/options.h"
#include "shell/sequencer.h"

extern "C" void vexel_report(const char* json);  // library_vexel.js

namespace {
// ?frame: the same frame `vexel --frame` writes, on the canvas and in the title.
int ShowFrame(const Options& options) {
  CapturedFrame frame;
  if (!CaptureShowFrame(options.frameEntry, options.frameMs, &frame)) {
    char text[96];
    std::snprintf(text, sizeof text, "vexel: entry %u shows no frame at t >= %u ms", options.frameEntry,
                  options.frameMs);
    std::fprintf(stderr, "%s\n", text);
    WebSetTitle(text);
    WebEnded(2, text);
    return 2;
  }
  WebShowFrame(frame.pixels.data());
  char line[64];
  std::snprintf(line, sizeof line, "entry=%u t=%u frame=%u", frame.entry, frame.t, frame.frame);
  std::printf("%s\n", line);
  WebSetTitle(line);
  char json[96];
  std::snprintf(json, sizeof json, "{\"frame\":{\"entry\":%u,\"t\":%u,\"frame\":%u}}", frame.entry, frame.t,
                frame.frame);
  vexel_report(json);
  WebEnded(0, "");
  return 0;
}

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The set-up step of the act an entry belongs to: the nearest self-ending entry before it.
void LoadActOf(int entry) {
  int e = entry;
  while (e > 0 && Timeline[e].DurationMs != SelfEnding) --e;
  TimelineIndex = uint32_t(e);
  SceneDurationMs = uint32_t(SelfEnding);
  if (e != 2) Timeline[e].Scene();  // entry 2 would also start the song
  else SetupPictures({{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}});
}

// ?bench: every frame of every timed scene on a 15 ms clock, as the native scene benchmark
// times them: one pass to touch the pictures, one timed; mean and worst per scene.
int Bench(const std::vector<int>& only) {
  HeadlessBackend backend(0);
  ResetShowState();
  PlatformSetBackend(&backend);
  if (!OpenSceneStage(DataDirectory)) {
    WebEnded(1, "the archive could not be read");
    return 1;
  }
  std::string json = "{\"bench\":[";
  bool first = true;
  for (int entry = 0; entry < TimelineLength; ++entry) {
    if (!Timeline[entry].Scene || Timeline[entry].DurationMs == SelfEnding) continue;
    if (!only.empty() && std::find(only.begin(), only.end(), entry) == only.end()) continue;
    LoadActOf(entry);
    const uint32_t d = uint32_t(Timeline[entry].DurationMs);
    double worst = 0, total = 0;
    int frames = 0;
    for (int pass = 0; pass < 2; ++pass)
      for (uint32_t t = 15; t < d; t += 15) {
        TimelineIndex = uint32_t(entry), SceneElapsedMs = t, SceneDurationMs = d;
        const double start = NowMs();
        Timeline[entry].Scene();
        const double ms = NowMs() - start;
        if (pass == 0) continue;
        worst = std::max(worst, ms);
        total += ms;
        ++frames;
      }
    char item[128];
    std::snprintf(item, sizeof item, "%s{\"entry\":%d,\"frames\":%d,\"mean_ms\":%.4f,\"worst_ms\":%.4f}",
                  first ? "" : ",", entry, frames, frames ? total / frames : 0.0, worst);
    json += item;
    first = false;
  }
  json += "]}";
  CloseSceneStage();
  PlatformSetBackend(nullptr);
  vexel_report(json.c_str());
  WebEnded(0, "");
  return 0;
}

// The sound path alone, for the page's audio checks: the song plays from its start through
// the Web Audio device, and the page drives the audio clock.
int OpenSoundOnly() {
  MusicInstallFileRoutines();
  WaveUseWebDevice();
  WebSetSoundPump(SoundPump);
  SoundUseThread(false);
  if (const char* error = MusicOpen()) {
    WebEnded(1, error);
    return 1;
  }
  SongPlay(Song);
  vexel_report("{\"audio\":\"playing\"}");
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  // Switches of the page alone, not of the desktop program.
  bool bench = false, soundOnly = false;
  std::vector<int> benchOnly;  // --web-bench=E,E,...: those scenes alone
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--web-bench", 0) == 0) {
      bench = true;
      for (size_t at = a.find('='); at != std::string::npos; at = a.find(',', at + 1))
        benchOnly.push_back(std::atoi(a.c_str() + at + 1));
    } else if (a == "--web-sound") soundOnly = true;
    else if (a == "--web-sound") soundOnly = true;
    else args.push_back(argv[i]);
  }
  Options options;
  std::string error;
  if (!ParseOptions(int(args.size()), args.data(), &options, &error)) {
    std::fprintf(stderr, "vexel: %s\n", error.c_str());
    WebEnded(2, error.c_str());
    return 2;
  }
  DataDirectory = options.dataDir.empty() ? "/data" : options.dataDir;
  if (options.mode == Options::Mode::Frame) return ShowFrame(options);
  if (bench) return Bench(benchOnly);
  if (soundOnly) return OpenSoundOnly();

  PlatformBackend* backend = WebBackendCreate();
  PlatformSetBackend(backend);
  // No threads in the page: blocks are rendered on the main thread as the audio clock moves.
  SoundUseThread(false);
  WebSetSoundPump(SoundPump);
  if (options.silent) WaveUseNullDevice();
  else WaveUseWebDevice();
  const int code = (options.window || options.fullscreen) ? WinMainWithoutDialog(options.fullscreen) : WinMain();
  // As on the desktop: the song and sound end with the program.
  if (Song) SongFree(Song), Song = nullptr;
  SoundClose();
  ArchiveFree();
  WebWaitForErrorBox();
  PlatformSetBackend(nullptr);
  WebBackendDestroy(backend);
  WebEnded(code, "");
  return code;
}
