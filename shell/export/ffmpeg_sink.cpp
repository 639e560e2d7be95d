// ffmpeg_sink.cpp — a recording encoded to a video file by an ffmpeg child process, fed the
// frames on its stdin and the sound on a second pipe.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "shell/export/ffmpeg_command.h"
#include "shell/export/ffmpeg_feed.h"
#include "shell/export/render_sink.h"

namespace {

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

// ffmpeg opens its inputs one after the other and looks into each before it reads the next
// (ffmpeg_command.cpp keeps that look short), and the sound goes through a thread of its own,
// so that a blocked write of frames never starves ffmpeg of the sound it waits for (nor the
// other way round).
class FfmpegSink : public RenderSink {
 public:
  bool Open(const std::string& out, uint32_t fps, uint32_t w, uint32_t h, bool chroma444) {
    frames_.Open(w, h, chroma444);
    if (!FindInPath("ffmpeg")) {
      std::fprintf(stderr,
                   "vexel: writing %s needs ffmpeg, which is not installed (on Debian: apt install ffmpeg).\n"
                   "       Or give a directory instead: --render DIR writes PNG frames and audio.wav.\n",
                   out.c_str());
      return false;
    }
    int video[2], audio[2];
    if (pipe2(video, O_CLOEXEC) != 0) {
      std::fprintf(stderr, "vexel: cannot start ffmpeg: %s\n", std::strerror(errno));
      return false;
    }
    // A frame is a megabyte or more; the default 64 KiB pipe would take it in many small bites,
    // each a pair of context switches. The system may refuse; the default then serves.
    fcntl(video[1], F_SETPIPE_SZ, 1 << 20);
    if (pipe2(audio, O_CLOEXEC) != 0) {
      std::fprintf(stderr, "vexel: cannot start ffmpeg: %s\n", std::strerror(errno));
      close(video[0]), close(video[1]);
      return false;
    }
    std::vector<std::string> args = FfmpegArguments(out, fps, w, h, chroma444, "pipe:3");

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
    if (!WriteAll(videoFd_, frames_.Prepare(pixels), frames_.Bytes())) {
      failed_ = true;
      return false;
    }
    return true;
  }

  void Audio(const uint8_t* bytes, size_t count) override { sound_.Push(bytes, count); }

  bool Finish() override {
    if (pid_ <= 0) return !failed_;
    if (videoFd_ >= 0) close(videoFd_), videoFd_ = -1;
    sound_.Close();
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
    std::vector<uint8_t> chunk;
    while (sound_.Pop(chunk)) {
      if (audioFd_ >= 0 && !WriteAll(audioFd_, chunk.data(), chunk.size())) {
        // ffmpeg is gone; the video pipe will say so too.
        close(audioFd_);
        audioFd_ = -1;
      }
    }
  }

  pid_t pid_ = 0;
  FfmpegFrames frames_;
  int videoFd_ = -1, audioFd_ = -1;
  std::string out_;
  bool failed_ = false;
  std::thread audioThread_;
  FfmpegSoundQueue sound_;
};

}  // namespace

std::unique_ptr<RenderSink> OpenFfmpegSink(const std::string& out, uint32_t fps, uint32_t width, uint32_t height,
                                           bool chroma444) {
  // A dead ffmpeg must show up as a failed write, not end vexel.
  signal(SIGPIPE, SIG_IGN);
  auto sink = std::make_unique<FfmpegSink>();
  if (!sink->Open(out, fps, width, height, chroma444)) return nullptr;
  return sink;
}
