// main.cpp (web) — vexel's entry point in the browser: the page hands over its query string as
// the command line (data already fetched into /data), and the show runs on the web backend
// through the same entry routine, loop and set-up as on the desktop.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/archive.h"
#include "music/sound.h"
#include "platform/wave.h"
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
// ?frame=ENTRY:MS[,ENTRY:MS...]: the frames `vexel --frame` writes, found in one run of the
// show on the virtual clock (each ENTRY:MS as the desktop program parses it), drawn on the
// canvas one after another in the order asked, each reported with its line; the title gets
// the lines.
int ShowFrames(const std::string& points) {
  const char* argv[] = {"vexel", "--frame", points.c_str(), "--out", "canvas"};
  Options asked;
  std::string error;
  if (!ParseOptions(5, const_cast<char**>(argv), &asked, &error)) {
    std::fprintf(stderr, "vexel: %s\n", error.c_str());
    WebEnded(2, error.c_str());
    return 2;
  }
  std::vector<FrameRequest> asks = FrameRequestsFor(asked.frames);
  CaptureShowFrames(&asks);

  std::string title;
  int code = 0;
  for (const FrameRequest& a : asks) {
    std::string line;
    if (a.found) {
      WebShowFrame(a.frame.pixels.data());
      line = CapturedFrameLine(a.frame);
      std::printf("%s\n", line.c_str());
    } else {
      line = "vexel: " + NoFrameMessage(a.entry, a.ms);
      std::fprintf(stderr, "%s\n", line.c_str());
      code = 2;
    }
    char json[256];
    std::snprintf(json, sizeof json, "{\"frame\":{\"entry\":%u,\"ms\":%u,\"found\":%s,\"line\":\"%s\"}}", a.entry,
                  a.ms, a.found ? "true" : "false", line.c_str());
    vexel_report(json);
    title += (title.empty() ? "" : "; ") + line;
  }
  WebSetTitle(title.c_str());
  WebEnded(code, code ? title.c_str() : "");
  return code;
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
// Where the show is, for the page's checks: the timeline entry and the time into it.
extern "C" int WebShowEntry() { return int(Show.TimelineIndex); }
extern "C" double WebSceneElapsedMs() { return Show.SceneElapsedMs; }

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

namespace {
// ?from=ENTRY[:MS]: the live show starts at the first frame at or after MS ms after timeline
// entry ENTRY began, as `vexel --render --from` cuts its stretch; the show before it is
// replayed unrecorded on the exports' virtual clock, so that everything the show carries
// from one frame to the next (uncleared buffers, sprite tables, the generator, the song) is
// what it would be. The moment is learnt when the entry comes (an entry without frames, a
// set-up step, is taken to begin with the frame that follows it).
void ReplayUntil(ShowPoint from) {
  static bool startKnown;
  static uint32_t startMs;
  startKnown = false, startMs = 0;
  auto reached = [from] {
    if (Show.TimelineIndex < from.entry) return false;
    if (!startKnown) startMs = Show.SceneStartMs, startKnown = true;
    return Show.SceneStartMs + Show.SceneElapsedMs - startMs >= from.ms;
  };
  auto live = [from] {
    CapturedFrame at;
    at.entry = Show.TimelineIndex, at.t = Show.SceneElapsedMs, at.frame = Show.FrameCount;
    char json[256];
    std::snprintf(json, sizeof json, "{\"from\":{\"entry\":%u,\"ms\":%u,\"line\":\"%s\",\"sample\":%llu}}",
                  from.entry, from.ms, CapturedFrameLine(at).c_str(),
                  static_cast<unsigned long long>(WaveBytesPlayed() / 4));
    vexel_report(json);
  };
  static std::string note;
  note = "Finding " + std::to_string(from.entry) + ":" + std::to_string(from.ms) + " in the show…";
  WebReplayUntil(ExportClockStart, reached, live, note.c_str());
}
}  // namespace

int main(int argc, char** argv) {
  // Switches of the page alone, not of the desktop program.
  bool bench = false, soundOnly = false;
  std::string framePoints;
  ShowPoint from;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--web-bench") bench = true;
    else if (a == "--web-sound") soundOnly = true;
    else if (a == "--web-frames" && i + 1 < argc) framePoints = argv[++i];
    else if (a == "--web-from" && i + 1 < argc) {
      if (!ParseShowPoint(argv[++i], &from)) {
        const std::string why = std::string("?from wants ENTRY or ENTRY:MS with ENTRY from 0 to 107, e.g. ?from=79:500 (not \"") +
                                argv[i] + "\")";
        std::fprintf(stderr, "vexel: %s\n", why.c_str());
        WebEnded(2, why.c_str());
        return 2;
      }
    }
    else args.push_back(argv[i]);
  }
  Options options;
  std::string error;
  if (!ParseOptions(int(args.size()), args.data(), &options, &error)) {
    std::fprintf(stderr, "vexel: %s\n", error.c_str());
    WebEnded(2, error.c_str());
    return 2;
  }
  // The page puts the data under the folder the user gave (?data=), or beside the program.
  DataDirectory = options.dataDir;
  WebSetScaling(options.scaling);
  if (!framePoints.empty()) return ShowFrames(framePoints);
  if (bench) return OpenBench();
  if (soundOnly) return OpenSoundOnly();

  // The page's row of the table; its loop waits through emscripten_sleep, so the show runs
  // from start to end here. The start returns before the loop, for a page that runs it itself.
  WebReplayUntil(0, nullptr, nullptr, nullptr);  // "Play again" starts from the start
  if (from.set) ReplayUntil(from);
  const ShowBackend& row = *DefaultShowBackend();
  const ShowSettings settings = ShowSettingsFrom(options, DataDirectory);
  PlatformBackend* backend = row.create(settings, nullptr);
  StartShow(*backend, row.wave(settings.silent), settings);
  const int code = RunMessageLoop();
  EndShow();
  row.destroy(backend);  // after the OK of a box still shown
  WebEnded(code, WebLastBoxText());
  return code;
}
