// directory_sink.cpp — a recording as frame000000.png... and audio.wav in a directory, the PNGs
// encoded on worker threads while the show draws the next frames.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "shell/png_writer.h"
#include "shell/render_sink.h"
#include "show/music_hookup.h"

namespace {

// Writes a recorded show to disk: each frame becomes a numbered PNG, and the sound goes into one
// growing WAV file. The caller's thread puts copies of the frames into a bounded queue, from which
// worker threads take, encode and write them, while sound is written directly by the caller. One
// mutex guards the queue and the flags for stopping and failure. Open has to succeed before frames
// or sound arrive, and Finish comes last, since it drains the queue and rewrites the WAV header
// with the final length.
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// 16-bit stereo PCM header; 0xFFFFFFFF lengths while the length is not known yet.
void WavHeader(uint8_t h[44], uint64_t dataBytes) {
  // Lengths this near 2^32 become the all-ones mark, so adding 36 below cannot overflow. The 36 is
  // the 44-byte header less its first 8 bytes: 1000 bytes of sound give a RIFF size of 1036.
  const uint32_t data = dataBytes > 0xFFFFFFD0u ? 0xFFFFFFFFu : uint32_t(dataBytes);
  std::memcpy(h, "RIFF", 4);
  PutLe32(h + 4, data == 0xFFFFFFFFu ? data : 36 + data);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLe32(h + 16, 16);
  h[20] = 1, h[21] = 0;  // PCM
  h[22] = 2, h[23] = 0;  // stereo
  PutLe32(h + 24, ShowSoundRate);
  PutLe32(h + 28, ShowSoundRate * 4);
  h[32] = 4, h[33] = 0;
  h[34] = 16, h[35] = 0;
  std::memcpy(h + 36, "data", 4);
  PutLe32(h + 40, data);
}

// One video frame as an 8-bit RGB PNG, encoded for speed: thousands are written per export.
bool WriteFramePng(const std::string& path, const uint32_t* pixels) {
  return WritePng(path, pixels, ScreenWidth, ScreenHeight, ScreenWidth, true);
}

// frame000000.png... and audio.wav in a directory. The PNGs are encoded on worker threads
// while the show draws the next frames.
class DirectorySink : public RenderSink {
 public:
  bool Open(const std::string& dir) {
    dir_ = dir;
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
      std::fprintf(stderr, "vexel: cannot create directory %s: %s\n", dir.c_str(), std::strerror(errno));
      return false;
    }
    // mkdir gives EEXIST for a plain file of that name too, so the type needs its own check.
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "vexel: %s is not a directory\n", dir.c_str());
      return false;
    }
    const std::string wav = dir + "/audio.wav";
    wav_ = std::fopen(wav.c_str(), "wb");
    if (!wav_) {
      std::fprintf(stderr, "vexel: cannot write %s: %s\n", wav.c_str(), std::strerror(errno));
      return false;
    }
    uint8_t h[44];
    // Reserves the 44 header bytes that Finish overwrites once the length is known.
    WavHeader(h, 0);
    std::fwrite(h, 1, sizeof h, wav_);
    // hardware_concurrency may return 0, which still gives two workers. They start last, so a
    // failed Open leaves no thread running.
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < workers; ++i) writers_.emplace_back([this] { WriterLoop(); });
    return true;
  }

  ~DirectorySink() override {
    // The workers use the mutex and the queue, so they must be joined before the members are
    // destroyed.
    StopWriters();
    if (wav_) std::fclose(wav_);
  }

  bool Frame(const uint32_t* pixels) override {
    std::unique_lock<std::mutex> lock(mutex_);
    // A few frames in flight per worker are enough to keep them busy.
    room_.wait(lock, [&] { return queue_.size() < 2 * writers_.size() || failed_; });
    if (failed_) return false;
    // The pixels are copied, so the caller may draw over its buffer on return. Numbering here, in
    // call order, keeps the names right when workers finish out of order.
    queue_.emplace_back(next_++, std::vector<uint32_t>(pixels, pixels + ScreenWidth * ScreenHeight));
    work_.notify_one();
    return true;
  }

  void Audio(const uint8_t* bytes, size_t count) override {
    if (wav_ && std::fwrite(bytes, 1, count, wav_) == count) audioBytes_ += count;
  }

  bool Finish() override {
    // With the workers joined, failed_ can no longer change and is read without the lock.
    StopWriters();
    bool ok = !failed_;
    if (wav_) {
      uint8_t h[44];
      WavHeader(h, audioBytes_);
      std::fseek(wav_, 0, SEEK_SET);
      std::fwrite(h, 1, sizeof h, wav_);
      if (std::fclose(wav_) != 0) ok = false;
      wav_ = nullptr;
    }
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
        // done_ alone does not end a worker: frames still queued are taken first, so stopping
        // loses none of them.
        if (queue_.empty()) return;
        item = std::move(queue_.front());
        queue_.pop_front();
      }
      room_.notify_one();
      char name[32];
      // Frame 12 becomes /frame000012.png; even a 20-digit number fits the 32 bytes.
      std::snprintf(name, sizeof name, "/frame%06llu.png", static_cast<unsigned long long>(item.first));
      if (!WriteFramePng(dir_ + name, item.second.data())) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Also ends a wait for room in Frame, which then returns false to the caller.
        failed_ = true;
        room_.notify_all();
      }
    }
  }

  std::string dir_;
  FILE* wav_ = nullptr;
  uint64_t audioBytes_ = 0;
  uint64_t next_ = 0;
  std::vector<std::thread> writers_;
  std::mutex mutex_;
  std::condition_variable work_, room_;
  std::deque<std::pair<uint64_t, std::vector<uint32_t>>> queue_;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<RenderSink> OpenDirectorySink(const std::string& dir) {
  auto sink = std::make_unique<DirectorySink>();
  if (!sink->Open(dir)) return nullptr;
  return sink;
}
