// main.cpp (web) — vexel's entry point in the browser: the page hands over its query string as
// the command line (data already fetched into /data), and the show runs on the web backend
// through the same entry routine, loop and set-up as on the desktop.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/archive.h"
#include "music/sound.h"
#include "platform/headless/headless.h"
#include "platform/web/web_backend.h"
#include "scenes/scene.h"
#include "scenes/scenes.h"
#include "shell/backend_table.h"
#include "shell/entry.h"
#include "shell/frame_capture.h"
#include "shell/headless_show.h"
#include "shell/options.h"
#include "shell/sequencer.h"
#include "shell/show_run.h"
#include "show/music_hookup.h"
#include "show/show_state.h"

extern "C" void vexel_report(const char* json);  // library_vexel.js

namespace {
// ?frame: the same frame `vexel --frame` writes, on the canvas and in the title.
int ShowFrame(const Options& options) {
  CapturedFrame frame;
  if (!CaptureShowFrame(options.frameEntry, options.frameMs, &frame)) {
    const std::string text = "vexel: " + NoFrameMessage(options.frameEntry, options.frameMs);
    std::fprintf(stderr, "%s\n", text.c_str());
    WebSetTitle(text.c_str());
    WebEnded(2, text.c_str());
    return 2;
  }
  WebShowFrame(frame.pixels.data());
  const std::string line = CapturedFrameLine(frame);
  std::printf("%s\n", line.c_str());
  WebSetTitle(line.c_str());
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


// ?bench: every frame of every timed scene on a 15 ms clock, as the native scene benchmark
// times them. The page calls WebBenchScene for each entry, once to load the act and touch its
// pictures and once timed, so that a driver can read the thread's CPU time around the timed
// pass (the browser's clocks tell wall time only, which a busy machine inflates).
int OpenBench() {
  static HeadlessBackend backend(0);
  if (!OpenSceneStage(backend, DataDirectory)) {
    WebEnded(1, "the archive could not be read");
    return 1;
  }
  vexel_report("{\"bench\":\"ready\"}");
  return 0;
}

double BenchTotalMs = 0, BenchWorstMs = 0;
}  // namespace

// Runs every frame of timeline entry `entry`: timed = 0 loads its act first and times nothing;
// timed = 1 keeps the total and the worst frame time. Returns the number of frames, -1 for an
// entry that is no timed scene.
extern "C" int WebBenchScene(int entry, int timed) {
  if (!IsTimedScene(entry)) return -1;
  if (!timed) LoadActOf(entry);
  const uint32_t d = uint32_t(Timeline[entry].DurationMs);
  BenchTotalMs = BenchWorstMs = 0;
  int frames = 0;
  for (uint32_t t = TickMs; t < d; t += TickMs, ++frames) {
    const double start = timed ? NowMs() : 0;
    RunSceneFrame(entry, t);
    if (!timed) continue;
    const double ms = NowMs() - start;
    BenchWorstMs = std::max(BenchWorstMs, ms);
    BenchTotalMs += ms;
  }
  return frames;
}
extern "C" double WebBenchTotalMs() { return BenchTotalMs; }
extern "C" double WebBenchWorstMs() { return BenchWorstMs; }

namespace {
// The sound path alone, for the page's audio checks: the song plays from its start through
// the Web Audio device, and the page drives the audio clock.
int OpenSoundOnly() {
  MusicInstallFileRoutines();
  WaveUseDevice(WebWaveDevice());
  WebSetSoundPump(SoundPump);
  SoundUseThread(false);
  if (const char* error = MusicOpen()) {
    WebEnded(1, error);
    return 1;
  }
  SongPlay(Show.Soundtrack);
  vexel_report("{\"audio\":\"playing\"}");
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  // Switches of the page alone, not of the desktop program.
  bool bench = false, soundOnly = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--web-bench") bench = true;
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
  if (bench) return OpenBench();
  if (soundOnly) return OpenSoundOnly();

  // The page's row of the table; its loop waits through emscripten_sleep, so the show runs
  // from start to end here. The start returns before the loop, for a page that runs it itself.
  const ShowBackend& row = *DefaultShowBackend();
  const ShowSettings settings = ShowSettingsFrom(options, DataDirectory);
  PlatformBackend* backend = row.create(settings, nullptr);
  StartShow(*backend, row.wave(settings.silent), settings);
  const int code = RunMessageLoop();
  EndShow();
  row.destroy(backend);  // after the OK of a box still shown
  WebEnded(code, "");
  return code;
}
