// ffmpeg_sink_win32.cpp — the video export on Windows: ffmpeg.exe from PATH, fed the frames on
// its standard input and the sound through a named pipe that it opens as its second input
// (Windows has no descriptor 3 to hand a child). Without ffmpeg.exe the export says so, as
// on Linux.
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/win32/win32_child.h"
#include "shell/export/ffmpeg_command.h"
#include "shell/export/ffmpeg_feed.h"
#include "shell/export/render_sink.h"

namespace {

// As on Linux, the sound has a thread of its own, so that ffmpeg waiting for one input while
// the other fills its pipe never stalls the export; here that thread also waits for ffmpeg to
// open the named pipe, which it does only after it has looked into the frames.
class FfmpegSink : public RenderSink {
 public:
  bool Open(const std::string& out, uint32_t fps, uint32_t w, uint32_t h, bool chroma444) {
    frames_.Open(w, h, chroma444);
    const std::string program = Win32FindOnPath("ffmpeg.exe");
    if (program.empty()) {
      std::fprintf(stderr,
                   "vexel: writing %s needs ffmpeg, which is not installed (ffmpeg.exe on PATH).\n"
                   "       Or give a directory instead: --render DIR writes PNG frames and audio.wav.\n",
                   out.c_str());
      return false;
    }
    if (!child_.Start(program, FfmpegArguments(out, fps, w, h, chroma444, child_.PipeName()))) {
      std::fprintf(stderr, "vexel: cannot start ffmpeg: %s\n", child_.Error().c_str());
      return false;
    }
    started_ = true;
    out_ = out;
    audioThread_ = std::thread([this] { AudioLoop(); });
    return true;
  }

  ~FfmpegSink() override { Finish(); }

  bool Frame(const uint32_t* pixels) override {
    if (!started_ || failed_) return false;
    if (!child_.WriteInput(frames_.Prepare(pixels), frames_.Bytes())) {
      failed_ = true;
      return false;
    }
    return true;
  }

  void Audio(const uint8_t* bytes, size_t count) override { sound_.Push(bytes, count); }

  bool Finish() override {
    if (!started_) return !failed_;
    started_ = false;
    child_.CloseInput();
    sound_.Close();
    if (audioThread_.joinable()) audioThread_.join();
    if (child_.Wait() != 0) {
      std::fprintf(stderr, "vexel: ffmpeg failed while writing %s\n", out_.c_str());
      failed_ = true;
    }
    return !failed_;
  }

 private:
  void AudioLoop() {
    // ffmpeg opens the sound only after it has looked into the frames; if it ends first (a
    // bad argument, a full disk), the sound is dropped and its exit status tells.
    bool open = child_.ConnectPipe();
    std::vector<uint8_t> chunk;
    while (sound_.Pop(chunk)) {
      // ffmpeg is gone; the frames' pipe will say so too.
      if (open && !child_.WritePipe(chunk.data(), chunk.size())) open = false;
    }
    child_.ClosePipe();
  }

  Win32Child child_;
  bool started_ = false;
  FfmpegFrames frames_;
  std::string out_;
  bool failed_ = false;
  std::thread audioThread_;
  FfmpegSoundQueue sound_;
};

}  // namespace

std::unique_ptr<RenderSink> OpenFfmpegSink(const std::string& out, uint32_t fps, uint32_t width, uint32_t height,
                                           bool chroma444) {
  auto sink = std::make_unique<FfmpegSink>();
  if (!sink->Open(out, fps, width, height, chroma444)) return nullptr;
  return sink;
}
