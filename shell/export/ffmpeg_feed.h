// ffmpeg_feed.h — what the video export hands ffmpeg, the same on every system: each frame in
// the form the pipe carries (ffmpeg_command.h says which), and the sound queued for a thread of
// its own, so that ffmpeg waiting on one input while the other's pipe is full never stalls the
// export. How the bytes reach ffmpeg (descriptors, a named pipe) is each system's sink's.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/display.h"
#include "render/yuv_convert.h"
#include "shell/export/ffmpeg_command.h"

class FfmpegFrames {
 public:
  void Open(uint32_t width, uint32_t height, bool chroma444) {
    yuv_ = FfmpegFramesInYuv(width, height);
    chroma444_ = chroma444;
    bytes_ = FfmpegFrameBytes(width, height, chroma444);
    yuvFrame_.resize(yuv_ ? bytes_ : 0);
  }
  // The bytes of one frame on the pipe.
  size_t Bytes() const { return bytes_; }
  // The screen's pixels as the pipe carries them (Bytes() long); valid until the next call.
  const void* Prepare(const uint32_t* pixels) {
    if (!yuv_) return pixels;
    const size_t plane = size_t(ScreenWidth) * ScreenHeight, chroma = chroma444_ ? plane : plane / 4;
    uint8_t* y = yuvFrame_.data();
    (chroma444_ ? ConvertToYuv444 : ConvertToYuv420)(pixels, int(ScreenWidth), int(ScreenHeight), int(ScreenWidth),
                                                     y, y + plane, y + plane + chroma);
    return yuvFrame_.data();
  }

 private:
  size_t bytes_ = 0;
  bool yuv_ = false, chroma444_ = false;
  std::vector<uint8_t> yuvFrame_;
};

// The sound on its way from the export's thread to the one that writes it to ffmpeg.
class FfmpegSoundQueue {
 public:
  void Push(const uint8_t* bytes, size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.emplace_back(bytes, bytes + count);
    wake_.notify_one();
  }
  // No more sound: Pop returns false once the queue is empty.
  void Close() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
  }
  // Waits for the next chunk; false when the queue is closed and empty.
  bool Pop(std::vector<uint8_t>& chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [&] { return !pending_.empty() || done_; });
    if (pending_.empty()) return false;
    chunk = std::move(pending_.front());
    pending_.pop_front();
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::vector<uint8_t>> pending_;
  bool done_ = false;
};
