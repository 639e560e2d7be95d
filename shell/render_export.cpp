// render_export.cpp — records the show headless: frames sampled at a fixed rate from what the
// screen shows, the sound as the null wave device plays it, into a sink (render_sink.h).
#include "shell/render_export.h"

#include <signal.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "music/sound.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/wave.h"
#include "shell/headless_show.h"
#include "shell/render_progress.h"
#include "shell/render_sink.h"
#include "shell/sequencer.h"
#include "show/music_hookup.h"
#include "show/show_state.h"

namespace {

volatile sig_atomic_t Interrupted = 0;
void OnInterrupt(int) { Interrupted = 1; }

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The moment, in ms after set-up, that video frame k shows.
uint64_t MomentOf(uint64_t k, uint32_t fps) { return k * 1000 / fps; }

// The headless backend with the sound rendered like the mixing thread renders it: every block
// the moment the device has left it, before the next tick can touch the song. (The message
// loop looks for messages right after every move of the clock and before it ticks.)
class RenderBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void Pump() override {
    if (WaveBuffer) SoundPump();
  }
};

}  // namespace

bool RenderTargetIsVideo(const std::string& out) {
  return EndsWith(out, ".mp4") || EndsWith(out, ".mkv") || EndsWith(out, ".webm");
}

int RenderShow(const RenderSettings& settings, RenderReport* report) {
  RenderReport local;
  RenderReport& r = report ? *report : local;
  r = RenderReport{};
  const uint32_t fps = settings.fps ? settings.fps : 60;

  std::unique_ptr<RenderSink> sink = settings.out.empty()                 ? OpenCountingSink()
                                     : RenderTargetIsVideo(settings.out) ? OpenFfmpegSink(settings.out, fps)
                                                                         : OpenDirectorySink(settings.out);
  if (!sink) return 1;

  uint64_t audioBytes = 0;
  WaveNullCaptureSink([&](const uint8_t* bytes, size_t count) {
    audioBytes += count;
    sink->Audio(bytes, count);
  });

  struct sigaction interrupt {}, previous {};
  interrupt.sa_handler = OnInterrupt;
  interrupt.sa_flags = SA_RESTART | SA_RESETHAND;  // a second Ctrl-C ends vexel at once
  sigemptyset(&interrupt.sa_mask);
  Interrupted = 0;
  sigaction(SIGINT, &interrupt, &previous);

  const uint32_t endMs = settings.stopAtMs ? settings.stopAtMs : SequencerShowLengthMs();
  RenderProgress progress(settings.progress, (uint64_t(endMs) * fps + 999) / 1000);

  RenderBackend backend(ExportClockStart);
  backend.keepFrame = false;
  std::vector<uint32_t> shown(size_t(ScreenWidth) * ScreenHeight, 0);
  bool started = false, failed = false, songSeen = false;
  uint32_t setup = 0;
  uint64_t k = 0;
  auto emitBefore = [&](uint32_t ms) {
    while (!failed && MomentOf(k, fps) < ms) {
      if (!sink->Frame(shown.data())) failed = true;
      else ++k;
    }
  };

  HeadlessShowOptions show;
  show.onFrame = [&](const Surface& s) {
    // Entry 0 is current from set-up until its first tick is over: its start is set-up.
    if (!started) setup = Show.SceneStartMs, started = true;
    const uint32_t now = backend.Now() - setup;
    emitBefore(now);
    for (uint32_t y = 0; y < uint32_t(ScreenHeight); ++y)
      std::memcpy(&shown[size_t(y) * ScreenWidth], SurfaceRow(&s, y), size_t(ScreenWidth) * 4);
    if (Show.TimelineIndex == 2 && !songSeen) r.songStartMs = now, songSeen = true;
    progress.Update(k, Show.TimelineIndex);
    if (Interrupted) r.interrupted = true;
    return !failed && !Interrupted && !(settings.stopAtMs && now >= settings.stopAtMs);
  };
  // Each export is a fresh program (RunHeadlessShow resets the show, the mixing thread's
  // first block included).
  RunHeadlessShow(backend, show);
  WaveNullCaptureSink({});
  if (started) {
    r.lengthMs = backend.Now() - setup;
    emitBefore(r.lengthMs);
  }
  sigaction(SIGINT, &previous, nullptr);
  if (!started) {
    std::fprintf(stderr, "vexel: the show did not start");
    for (const std::string& e : backend.errors) std::fprintf(stderr, " (%s)", e.c_str());
    std::fprintf(stderr, "; are kwo.dat and kwo.xm in the data directory?\n");
    sink->Finish();
    return 1;
  }
  progress.Update(k, Show.TimelineIndex, true, !failed && !r.interrupted);
  r.videoFrames = k;
  r.audioFrames = audioBytes / 4;
  if (!sink->Finish() || failed) return 1;
  return r.interrupted ? 130 : 0;
}

int ExportRender(const Options& options) {
  RenderSettings settings;
  settings.out = options.out;
  settings.fps = options.fps;
  RenderReport report;
  const int code = RenderShow(settings, &report);
  if (code == 0 || code == 130) {
    std::fprintf(stderr, "vexel: %s %llu frames at %u fps and %.3f s of sound into %s%s\n",
                 code == 130 ? "stopped; kept" : "wrote", static_cast<unsigned long long>(report.videoFrames),
                 settings.fps, report.audioFrames / double(ShowSoundRate), options.out.c_str(),
                 code == 130 ? " (interrupted)" : "");
  }
  return code;
}
