// directory_sink.cpp — a recording as frame000000.png... and audio.wav in a folder. The PNGs
// are encoded on worker threads while the show draws the next frames.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/system.h"
#include "platform/wav_file.h"
#include "shell/export/png_writer.h"
#include "shell/export/render_sink.h"
#include "show/music_hookup.h"

namespace {

// Writes each frame as a numbered PNG and the sound as one WAV, with the encoding spread over a
// pool of threads. Frame copies the pixels and queues them under the next number; a writer takes
// the oldest entry and encodes it outside the lock, so files may finish out of order while their
// names keep the show's order. One mutex guards the queue and the done and failed flags. Finish
// drains the queue before it reports success.
class DirectorySink : public RenderSink {
 public:
  bool Open(const std::string& dir, uint32_t width, uint32_t height) {
    dir_ = dir, w_ = width, h_ = height;
    // EEXIST also comes back when the path is a plain file, so the stat below checks the kind.
    if (!MakeDirectory(dir) && errno != EEXIST) {
      std::fprintf(stderr, "vexel: cannot create directory %s: %s\n", dir.c_str(), std::strerror(errno));
      return false;
    }
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "vexel: %s is not a directory\n", dir.c_str());
      return false;
    }
    const std::string wav = dir + "/audio.wav";
    if (!WavFileOpen(wav_, wav.c_str(), ShowSoundRate, 2)) {
      std::fprintf(stderr, "vexel: cannot write %s: %s\n", wav.c_str(), std::strerror(errno));
      return false;
    }
    // hardware_concurrency may return 0 when the count is unknown; the floor still gives two
    // writers. They start last because they read dir_, w_ and h_ without the lock.
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < workers; ++i) writers_.emplace_back([this] { WriterLoop(); });
    return true;
  }

  ~DirectorySink() override {
    // The threads use the members, so they must be joined before those are destroyed.
    StopWriters();
    WavFileClose(wav_);
  }

  // With 8 writers the caller waits once 16 frames are queued. A failed write ends the wait too,
  // and is reported by a later call rather than for the frame that caused it.
  bool Frame(const uint32_t* pixels) override {
    std::unique_lock<std::mutex> lock(mutex_);
    // A few frames in flight per worker are enough to keep them busy.
    room_.wait(lock, [&] { return queue_.size() < 2 * writers_.size() || failed_; });
    if (failed_) return false;
    queue_.emplace_back(next_++, std::vector<uint32_t>(pixels, pixels + size_t(w_) * h_));
    work_.notify_one();
    return true;
  }

  // Four bytes are one 16-bit sample for each of the two channels.
  void Audio(const uint8_t* bytes, size_t count) override { WavFileAppend(wav_, bytes, count / 4); }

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
        // Reached only once done_ is set and the queue is drained, so frames queued before the
        // stop are still written.
        if (queue_.empty()) return;
        item = std::move(queue_.front());
        queue_.pop_front();
      }
      room_.notify_one();
      // The longest 64-bit number has 20 digits, which makes 31 bytes with the terminator.
      char name[32];
      std::snprintf(name, sizeof name, "/frame%06llu.png", static_cast<unsigned long long>(item.first));
      // Encoded for speed (thousands are written per export): 8-bit RGB, fast compression.
      if (!WritePng(dir_ + name, item.second.data(), w_, h_, w_, true)) {
        std::lock_guard<std::mutex> lock(mutex_);
        failed_ = true;
        room_.notify_all();
      }
    }
  }

  std::string dir_;
  WavFile wav_;
  uint32_t w_ = 0, h_ = 0;
  uint64_t next_ = 0;
  std::vector<std::thread> writers_;
  std::mutex mutex_;
  std::condition_variable work_, room_;
  std::deque<std::pair<uint64_t, std::vector<uint32_t>>> queue_;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<RenderSink> OpenDirectorySink(const std::string& dir, uint32_t width, uint32_t height) {
  auto sink = std::make_unique<DirectorySink>();
  if (!sink->Open(dir, width, height)) return nullptr;
  return sink;
}
