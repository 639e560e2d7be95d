// render_export.cpp — records the show headless: frames sampled at a fixed rate from what the
// screen shows, the sound as the null wave device plays it, handed to a sink (PNGs and a WAV,
// ffmpeg, or nothing). The sinks and the progress bar have files of their own.
#include "shell/export/render_export.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "music/sound.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "platform/wave.h"
#include "shell/export/export_pipeline.h"
#include "shell/headless_show.h"
#include "shell/export/render_progress.h"
#include "shell/export/render_sink.h"
#include "shell/sequencer.h"
#include "show/music_hookup.h"
#include "show/show_state.h"

namespace {

constexpr uint32_t Width = ScreenWidth, Height = ScreenHeight;
constexpr int AudioRate = ShowSoundRate;

// The moment, in ms after set-up, that video frame k shows.
uint64_t MomentOf(uint64_t k, uint32_t fps) { return k * 1000 / fps; }

// The headless backend with the sound rendered like the mixing thread renders it: every block
// the moment the device has left it, before the next tick can touch the song. (The message
// loop looks for messages right after every move of the clock and before it ticks.)
class RenderBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void Pump() override {
    if (SoundPlayer().waveBuffer) SoundPump();
  }
};

}  // namespace

int RenderShow(const RenderSettings& settings, RenderReport* report) {
  RenderReport local;
  RenderReport& r = report ? *report : local;
  r = RenderReport{};
  const uint32_t fps = settings.fps ? settings.fps : 60;

  const bool video = RenderTargetIsVideo(settings.out);
  std::unique_ptr<RenderSink> sink =
      settings.out.empty() ? OpenCountingSink()
      : video ? OpenFfmpegSink(settings.out, fps, settings.width, settings.height, settings.chroma444)
              : OpenDirectorySink(settings.out, settings.width, settings.height);
  if (!sink) return 1;

  uint64_t audioBytes = 0;
  StretchGate stretch(settings.from, settings.to, fps, AudioRate);
  auto keepAudio = [&](const uint8_t* bytes, size_t count) {
    audioBytes += count;
    sink->Audio(bytes, count);
  };
  WaveNullCaptureSink([&](const uint8_t* bytes, size_t count) { stretch.Audio(bytes, count); });

  InterruptWatchBegin();  // a second Ctrl-C ends vexel at once

  const uint32_t endMs = settings.stopAtMs ? settings.stopAtMs : SequencerShowLengthMs();
  RenderProgress progress(settings.progress, (uint64_t(endMs) * fps + 999) / 1000);

  RenderBackend backend(ExportClockStart);
  backend.keepFrame = false;
  std::vector<uint32_t> shown(size_t(Width) * Height, 0);
  bool started = false, failed = false, songSeen = false;
  uint64_t shownAt = 0;  // counts the presented frames copied into `shown`
  uint32_t setup = 0;
  uint64_t k = 0;
  // Frames are scaled (at another size) and recorded on a second thread while this one draws;
  // ffmpeg scales video itself.
  FramePipeline pipeline(Width, Height, video ? Width : settings.width, video ? Height : settings.height,
                         [&](const uint32_t* pixels) { return sink->Frame(pixels); });
  uint64_t pushedFrom = ~0ull;  // the presented frame pushed last; a picture often stays for frames
  const auto startedAt = std::chrono::steady_clock::now();
  uint64_t written = 0;
  bool stretchDone = false;
  auto emitBefore = [&](uint32_t ms) {
    // The sound of these frames goes first: ffmpeg looks into the sound before it reads on,
    // and would wait for it while the frames fill its pipe.
    stretch.Release((uint64_t(ms) * fps + 999) / 1000, keepAudio);
    while (!failed && !stretchDone && MomentOf(k, fps) < ms) {
      // Before a stretch the show is only replayed, as fast as it goes; nothing is encoded.
      const StretchGate::Verdict verdict = stretch.Frame(k);
      if (verdict == StretchGate::Verdict::Done) {
        stretchDone = true;
        break;
      }
      if (verdict == StretchGate::Verdict::Skip) {
        ++k;
        continue;
      }
      if (written == 0) r.firstFrame = k;
      if (!pipeline.Push(shown.data(), pushedFrom == shownAt)) failed = true;
      else ++k, ++written, pushedFrom = shownAt;
    }
    stretch.Release(k, keepAudio);
  };

  HeadlessShowOptions show;
  show.onFrame = [&](const Surface& s) {
    // Entry 0 is current from set-up until its first tick is over: its start is set-up.
    if (!started) setup = Show.SceneStartMs, started = true;
    const uint32_t now = backend.Now() - setup;
    stretch.Observe(Show.TimelineIndex, Show.SceneStartMs - setup);
    emitBefore(now);
    for (uint32_t y = 0; y < Height; ++y) std::memcpy(&shown[size_t(y) * Width], SurfaceRow(&s, y), Width * 4);
    ++shownAt;
    if (Show.TimelineIndex == 2 && !songSeen) r.songStartMs = now, songSeen = true;
    progress.Update(k, Show.TimelineIndex);
    if (InterruptRequested()) r.interrupted = true;
    // A stretch ends the replay once its last frame and the sound up to it are out.
    const bool stretchOver = stretchDone && stretch.Done();
    return !failed && !InterruptRequested() && !stretchOver && !(settings.stopAtMs && now >= settings.stopAtMs);
  };
  // Each export is a fresh program (RunHeadlessShow resets the show, the mixing thread's
  // first block included).
  RunHeadlessShow(backend, show);
  WaveNullCaptureSink({});
  stretch.Finish(keepAudio);
  if (started) {
    r.lengthMs = backend.Now() - setup;
    emitBefore(r.lengthMs);
  }
  InterruptWatchEnd();
  if (!started) {
    std::fprintf(stderr, "vexel: the show did not start");
    for (const std::string& e : backend.errors) std::fprintf(stderr, " (%s)", e.c_str());
    std::fprintf(stderr, "; are kwo.dat and kwo.xm in the data directory?\n");
    pipeline.Finish();
    sink->Finish();
    return 1;
  }
  if (!backend.errors.empty()) {
    // The show stopped itself with an error box (a picture that would not decode, say): the
    // recording is cut short, not complete.
    progress.Update(k, Show.TimelineIndex, true, false);
    for (const std::string& e : backend.errors) std::fprintf(stderr, "vexel: the show stopped: %s\n", e.c_str());
    failed = true;
  } else {
    progress.Update(k, Show.TimelineIndex, true, !failed && !r.interrupted);
  }
  r.videoFrames = written;
  if (stretch.Partial() && written == 0 && !r.interrupted && !failed) {
    std::fprintf(stderr, "vexel: the stretch holds no frame of the show\n");
    pipeline.Finish();
    sink->Finish();
    return 1;
  }
  r.audioFrames = audioBytes / 4;
  const bool delivered = pipeline.Finish();
  const bool finished = sink->Finish();
  if (settings.progress) {
    // Where the time went: the show drawn on this thread, the frames scaled and fed to the
    // encoder (or PNG writers) on a second one, which waits while the encoder is busy.
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
    const FramePipeline::Times t = pipeline.Timings();
    std::fprintf(stderr,
                 "vexel: %.1f s for %.1f s of show (%.1fx its pace): drawing the show %.1f s, waiting for the "
                 "encoder %.1f s; second thread: scaling %.1f s, feeding the encoder %.1f s\n",
                 total, r.lengthMs / 1000.0, total > 0 ? r.lengthMs / 1000.0 / total : 0.0,
                 total - t.waitingForRoom, t.waitingForRoom, t.scaling, t.delivering);
  }
  if (!delivered || !finished || failed) return 1;
  return r.interrupted ? 130 : 0;
}

int ExportRender(const Options& options) {
  RenderSettings settings;
  settings.out = options.out;
  settings.fps = options.fps;
  settings.width = options.width;
  settings.height = options.height;
  settings.chroma444 = options.chroma444;
  settings.from = options.from;
  settings.to = options.to;
  RenderReport report;
  const int code = RenderShow(settings, &report);
  if (code == 0 || code == 130) {
    std::fprintf(stderr, "vexel: %s %llu frames at %u fps and %.3f s of sound into %s%s\n",
                 code == 130 ? "stopped; kept" : "wrote", static_cast<unsigned long long>(report.videoFrames),
                 settings.fps, report.audioFrames / double(AudioRate), options.out.c_str(),
                 code == 130 ? " (interrupted)" : "");
    if ((settings.from.set || settings.to.set) && report.videoFrames > 0)
      std::fprintf(stderr, "vexel: the stretch is frames %llu to %llu of the whole show\n",
                   static_cast<unsigned long long>(report.firstFrame),
                   static_cast<unsigned long long>(report.firstFrame + report.videoFrames - 1));
  }
  return code;
}
