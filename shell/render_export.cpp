// render_export.cpp — records the show headless: frames sampled at a fixed rate from what the
// screen shows, the sound as the null wave device plays it, into PNGs and a WAV or into ffmpeg.
#include "shell/render_export.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "music/sound.h"
#include "platform/headless/headless.h"
#include "platform/wav_file.h"
#include "platform/wave.h"
#include "render/yuv_convert.h"
#include "shell/export_pipeline.h"
#include "shell/headless_show.h"
#include "shell/sequencer.h"
#include "shell/png_writer.h"
#include "show/music_hookup.h"
#include "show/show_state.h"

namespace {

constexpr uint32_t Width = 640, Height = 480;
constexpr int AudioRate = ShowSoundRate;

volatile sig_atomic_t Interrupted = 0;
void OnInterrupt(int) { Interrupted = 1; }

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The moment, in ms after set-up, that video frame k shows.
uint64_t MomentOf(uint64_t k, uint32_t fps) { return k * 1000 / fps; }

// Where frames and sound go.
class RenderSink {
 public:
  virtual ~RenderSink() = default;
  virtual bool Frame(const uint32_t* pixels) = 0;  // at the export's size, 0xXXRRGGBB (X: not colour)
  virtual void Audio(const uint8_t* bytes, size_t count) = 0;
  // Ends the recording; false with a message on stderr when something failed.
  virtual bool Finish() = 0;
};

class CountingSink : public RenderSink {
 public:
  bool Frame(const uint32_t*) override { return true; }
  void Audio(const uint8_t*, size_t) override {}
  bool Finish() override { return true; }
};

// One video frame as an 8-bit RGB PNG, encoded for speed: thousands are written per export.
bool WriteFramePng(const std::string& path, const uint32_t* pixels, uint32_t w, uint32_t h) {
  return WritePng(path, pixels, w, h, w, true);
}

// frame000000.png... and audio.wav in a directory. The PNGs are encoded on worker threads
// while the show draws the next frames.
class DirectorySink : public RenderSink {
 public:
  bool Open(const std::string& dir, uint32_t width, uint32_t height) {
    dir_ = dir, w_ = width, h_ = height;
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
      std::fprintf(stderr, "vexel: cannot create directory %s: %s\n", dir.c_str(), std::strerror(errno));
      return false;
    }
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "vexel: %s is not a directory\n", dir.c_str());
      return false;
    }
    const std::string wav = dir + "/audio.wav";
    if (!WavFileOpen(wav_, wav.c_str(), AudioRate, 2)) {
      std::fprintf(stderr, "vexel: cannot write %s: %s\n", wav.c_str(), std::strerror(errno));
      return false;
    }
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < workers; ++i) writers_.emplace_back([this] { WriterLoop(); });
    return true;
  }

  ~DirectorySink() override {
    StopWriters();
    WavFileClose(wav_);
  }

  bool Frame(const uint32_t* pixels) override {
    std::unique_lock<std::mutex> lock(mutex_);
    // A few frames in flight per worker are enough to keep them busy.
    room_.wait(lock, [&] { return queue_.size() < 2 * writers_.size() || failed_; });
    if (failed_) return false;
    queue_.emplace_back(next_++, std::vector<uint32_t>(pixels, pixels + size_t(w_) * h_));
    work_.notify_one();
    return true;
  }

  void Audio(const uint8_t* bytes, size_t count) override {
    WavFileAppend(wav_, bytes, count / 4);
  }

  bool Finish() override {
    StopWriters();
    bool ok = !failed_;
    if (wav_.file && !WavFileClose(wav_)) ok = false;
    if (!ok) std::fprintf(stderr, "vexel: writing into %s failed\n", dir_.c_str());
    return ok;
  }

 private:
  void StopWriters() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    work_.notify_all();
    for (std::thread& t : writers_)
      if (t.joinable()) t.join();
  }

  void WriterLoop() {
    for (;;) {
      std::pair<uint64_t, std::vector<uint32_t>> item;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        work_.wait(lock, [&] { return !queue_.empty() || done_; });
        if (queue_.empty()) return;
        item = std::move(queue_.front());
        queue_.pop_front();
      }
      room_.notify_one();
      char name[32];
      std::snprintf(name, sizeof name, "/frame%06llu.png", static_cast<unsigned long long>(item.first));
      if (!WriteFramePng(dir_ + name, item.second.data(), w_, h_)) {
        std::lock_guard<std::mutex> lock(mutex_);
        failed_ = true;
        room_.notify_all();
      }
    }
  }

  std::string dir_;
  WavFile wav_;
  uint32_t w_ = Width, h_ = Height;
  uint64_t next_ = 0;
  std::vector<std::thread> writers_;
  std::mutex mutex_;
  std::condition_variable work_, room_;
  std::deque<std::pair<uint64_t, std::vector<uint32_t>>> queue_;
  bool done_ = false;
  bool failed_ = false;
};

bool FindInPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string all = path;
  size_t at = 0;
  while (at <= all.size()) {
    size_t colon = all.find(':', at);
    if (colon == std::string::npos) colon = all.size();
    std::string dir = all.substr(at, colon - at);
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    at = colon + 1;
  }
  return false;
}

bool WriteAll(int fd, const void* data, size_t count) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (count > 0) {
    const ssize_t n = write(fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= size_t(n);
  }
  return true;
}

// ffmpeg reading raw frames on its stdin and the sound, raw 16-bit stereo, on a second pipe
// (its fd 3). ffmpeg opens its inputs one after the other and looks into each before it
// reads the next: both formats are given in full and the look is kept to a packet, and the
// sound goes through a thread of its own, so that a blocked write of frames never starves
// ffmpeg of the sound it waits for (nor the other way round).
class FfmpegSink : public RenderSink {
 public:
  // Frames come at 640x480; ffmpeg scales them to w x h by the sharp rule. At 640x480 they go
  // down the pipe already in the encoder's YUV: ffmpeg would convert them on the one thread
  // that also hands frames to x264, and the pipe carries less than half the bytes.
  bool Open(const std::string& out, uint32_t fps, uint32_t w, uint32_t h, bool chroma444) {
    yuv_ = w == Width && h == Height;
    chroma444_ = chroma444;
    const size_t plane = size_t(Width) * Height;
    frameBytes_ = !yuv_ ? plane * 4 : chroma444 ? plane * 3 : plane * 3 / 2;
    yuvFrame_.resize(yuv_ ? frameBytes_ : 0);
    if (!FindInPath("ffmpeg")) {
      std::fprintf(stderr,
                   "vexel: writing %s needs ffmpeg, which is not installed (on Debian: apt install ffmpeg).\n"
                   "       Or give a directory instead: --render DIR writes PNG frames and audio.wav.\n",
                   out.c_str());
      return false;
    }
    int video[2], audio[2];
    if (pipe2(video, O_CLOEXEC) != 0) return false;
    // A frame is a megabyte or more; the default 64 KiB pipe would take it in many small bites,
    // each a pair of context switches. The system may refuse; the default then serves.
    fcntl(video[1], F_SETPIPE_SZ, 1 << 20);
    if (pipe2(audio, O_CLOEXEC) != 0) {
      close(video[0]), close(video[1]);
      return false;
    }
    const std::string rate = std::to_string(fps);
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-nostats", "-loglevel", "error", "-y",
                                     "-f", "rawvideo", "-pix_fmt", !yuv_ ? "bgr0" : chroma444 ? "yuv444p" : "yuv420p",
                                     "-s", "640x480", "-framerate", rate,
                                     "-probesize", "32", "-analyzeduration", "0",
                                     "-thread_queue_size", "64", "-i", "pipe:0",
                                     "-f", "s16le", "-ar", std::to_string(AudioRate), "-ac", "2",
                                     "-probesize", "32", "-analyzeduration", "0",
                                     "-thread_queue_size", "1024", "-i", "pipe:3",
                                     "-map", "0:v", "-map", "1:a"};
    if (EndsWith(out, ".webm")) {
      // WebM carries only VP8/VP9/AV1 and Vorbis/Opus.
      for (const char* a : {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1",
                            "-crf", "30", "-b:v", "0", "-c:a", "libopus", "-b:a", "160k"})
        args.push_back(a);
    } else {
      // Above 640x480 the encoder's work grows with the pixels: superfast keeps a 1920x1440
      // export faster than the show plays, and the enlarged pixel art compresses well anyway.
      const bool large = uint64_t(w) * h > uint64_t(Width) * Height;
      for (const char* a : {"-c:v", "libx264", "-preset", large ? "superfast" : "veryfast", "-crf", "18", "-c:a", "aac",
                            "-b:a", "192k"})
        args.push_back(a);
      if (EndsWith(out, ".mp4")) args.push_back("-movflags"), args.push_back("+faststart");
    }
    const std::string filter = CrispFfmpegFilter(Width, Height, w, h);
    if (!filter.empty()) args.push_back("-vf"), args.push_back(filter);
    // 4:4:4 makes x264 write High 4:4:4 Predictive and libvpx VP9 profile 1.
    for (const std::string& a : {std::string("-pix_fmt"), std::string(chroma444 ? "yuv444p" : "yuv420p"),
                                 std::string("-r"), rate, out})
      args.push_back(a);

    pid_ = fork();
    if (pid_ < 0) {
      close(video[0]), close(video[1]), close(audio[0]), close(audio[1]);
      std::fprintf(stderr, "vexel: cannot start ffmpeg: %s\n", std::strerror(errno));
      return false;
    }
    if (pid_ == 0) {
      // A process group of its own: Ctrl-C reaches only vexel, which then ends the streams
      // so that ffmpeg finishes the file properly.
      setpgid(0, 0);
      const int v = fcntl(video[0], F_DUPFD, 10), a = fcntl(audio[0], F_DUPFD, 10);
      if (v < 0 || a < 0 || dup2(v, 0) < 0 || dup2(a, 3) < 0) _exit(127);
      std::vector<char*> argv;
      for (std::string& s : args) argv.push_back(s.data());
      argv.push_back(nullptr);
      execvp("ffmpeg", argv.data());
      _exit(127);
    }
    close(video[0]);
    close(audio[0]);
    videoFd_ = video[1];
    audioFd_ = audio[1];
    out_ = out;
    audioThread_ = std::thread([this] { AudioLoop(); });
    return true;
  }

  ~FfmpegSink() override { Finish(); }

  bool Frame(const uint32_t* pixels) override {
    if (videoFd_ < 0) return false;
    if (yuv_) {
      const size_t plane = size_t(Width) * Height, chroma = chroma444_ ? plane : plane / 4;
      uint8_t* y = yuvFrame_.data();
      (chroma444_ ? ConvertToYuv444 : ConvertToYuv420)(pixels, int(Width), int(Height), int(Width), y, y + plane,
                                                       y + plane + chroma);
      pixels = reinterpret_cast<const uint32_t*>(yuvFrame_.data());
    }
    if (!WriteAll(videoFd_, pixels, frameBytes_)) {
      failed_ = true;
      return false;
    }
    return true;
  }

  void Audio(const uint8_t* bytes, size_t count) override {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.emplace_back(bytes, bytes + count);
    wake_.notify_one();
  }

  bool Finish() override {
    if (pid_ <= 0) return !failed_;
    if (videoFd_ >= 0) close(videoFd_), videoFd_ = -1;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    if (audioThread_.joinable()) audioThread_.join();
    if (audioFd_ >= 0) close(audioFd_), audioFd_ = -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "vexel: ffmpeg failed while writing %s\n", out_.c_str());
      failed_ = true;
    }
    return !failed_;
  }

 private:
  void AudioLoop() {
    for (;;) {
      std::vector<uint8_t> chunk;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return !pending_.empty() || done_; });
        if (pending_.empty()) return;
        chunk = std::move(pending_.front());
        pending_.pop_front();
      }
      if (audioFd_ >= 0 && !WriteAll(audioFd_, chunk.data(), chunk.size())) {
        // ffmpeg is gone; the video pipe will say so too.
        close(audioFd_);
        audioFd_ = -1;
      }
    }
  }

  pid_t pid_ = 0;
  size_t frameBytes_ = 0;
  bool yuv_ = false, chroma444_ = false;
  std::vector<uint8_t> yuvFrame_;
  int videoFd_ = -1, audioFd_ = -1;
  std::string out_;
  bool failed_ = false;
  std::thread audioThread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::vector<uint8_t>> pending_;
  bool done_ = false;
};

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

class Progress {
 public:
  Progress(bool enabled, uint64_t totalFrames)
      : enabled_(enabled), tty_(isatty(2)), total_(totalFrames ? totalFrames : 1),
        start_(std::chrono::steady_clock::now()) {}

  // final: the recording has ended, complete or not; the terminal's bar then gets its line end.
  void Update(uint64_t frames, uint32_t entry, bool final = false, bool complete = false) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - start_).count();
    int percent = complete ? 100 : int(frames * 100 / total_);
    if (!complete && percent > 99) percent = 99;
    if (tty_) {
      if (!final && std::chrono::duration<double>(now - last_).count() < 0.2) return;
    } else {
      if (percent / 10 <= lastTenth_) return;
      lastTenth_ = percent / 10;
    }
    last_ = now;
    const double rate = seconds > 0 ? double(frames) / seconds : 0;
    const double left = !complete && rate > 0 && total_ > frames ? double(total_ - frames) / rate : 0;
    const int l = int(left + 0.5);
    if (tty_) {
      char bar[31];
      const int filled = percent * 30 / 100;
      for (int i = 0; i < 30; ++i) bar[i] = i < filled ? '#' : '.';
      bar[30] = 0;
      std::fprintf(stderr, "\r[%s] %3d%%  entry %3u  %6.1f fps  %d:%02d left ", bar, percent, entry, rate, l / 60,
                   l % 60);
      if (final) std::fputc('\n', stderr);
    } else {
      std::fprintf(stderr, "vexel: %3d%%  entry %u  frame %llu  %.1f fps  %d:%02d left\n", percent, entry,
                   static_cast<unsigned long long>(frames), rate, l / 60, l % 60);
    }
    std::fflush(stderr);
  }

 private:
  bool enabled_, tty_;
  uint64_t total_;
  std::chrono::steady_clock::time_point start_, last_{};
  int lastTenth_ = 0;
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

  std::unique_ptr<RenderSink> sink;
  if (settings.out.empty()) {
    sink = std::make_unique<CountingSink>();
  } else if (RenderTargetIsVideo(settings.out)) {
    auto f = std::make_unique<FfmpegSink>();
    // A dead ffmpeg must show up as a failed write, not end vexel.
    signal(SIGPIPE, SIG_IGN);
    if (!f->Open(settings.out, fps, settings.width, settings.height, settings.chroma444)) return 1;
    sink = std::move(f);
  } else {
    auto d = std::make_unique<DirectorySink>();
    if (!d->Open(settings.out, settings.width, settings.height)) return 1;
    sink = std::move(d);
  }

  uint64_t audioBytes = 0;
  StretchGate stretch(settings.from, settings.to, fps, AudioRate);
  auto keepAudio = [&](const uint8_t* bytes, size_t count) {
    audioBytes += count;
    sink->Audio(bytes, count);
  };
  WaveNullCaptureSink([&](const uint8_t* bytes, size_t count) { stretch.Audio(bytes, count); });

  struct sigaction interrupt {}, previous {};
  interrupt.sa_handler = OnInterrupt;
  interrupt.sa_flags = SA_RESTART | SA_RESETHAND;  // a second Ctrl-C ends vexel at once
  sigemptyset(&interrupt.sa_mask);
  Interrupted = 0;
  sigaction(SIGINT, &interrupt, &previous);

  const uint32_t endMs = settings.stopAtMs ? settings.stopAtMs : SequencerShowLengthMs();
  Progress progress(settings.progress, (uint64_t(endMs) * fps + 999) / 1000);

  RenderBackend backend(ExportClockStart);
  backend.keepFrame = false;
  std::vector<uint32_t> shown(size_t(Width) * Height, 0);
  bool started = false, failed = false, songSeen = false;
  uint64_t shownAt = 0;  // counts the presented frames copied into `shown`
  uint32_t setup = 0;
  uint64_t k = 0;
  // Frames are scaled (at another size) and recorded on a second thread while this one draws.
  const bool video = RenderTargetIsVideo(settings.out);  // ffmpeg scales video itself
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
    if (Interrupted) r.interrupted = true;
    // A stretch ends the replay once its last frame and the sound up to it are out.
    const bool stretchOver = stretchDone && stretch.Done();
    return !failed && !Interrupted && !stretchOver && !(settings.stopAtMs && now >= settings.stopAtMs);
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
  sigaction(SIGINT, &previous, nullptr);
  if (!started) {
    std::fprintf(stderr, "vexel: the show did not start");
    for (const std::string& e : backend.errors) std::fprintf(stderr, " (%s)", e.c_str());
    std::fprintf(stderr, "; are kwo.dat and kwo.xm in the data directory?\n");
    pipeline.Finish();
    sink->Finish();
    return 1;
  }
  progress.Update(k, Show.TimelineIndex, true, !failed && !r.interrupted);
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
    if (settings.from.set || settings.to.set)
      std::fprintf(stderr, "vexel: the stretch is frames %llu to %llu of the whole show\n",
                   static_cast<unsigned long long>(report.firstFrame),
                   static_cast<unsigned long long>(report.firstFrame + report.videoFrames - 1));
  }
  return code;
}
