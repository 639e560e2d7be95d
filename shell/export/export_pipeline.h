// export_pipeline.h — the second thread of the video export: the show thread hands each frame
// over and goes on drawing, while this thread scales it to the export's size and feeds it to
// the encoder (or the PNG writers); it also keeps the figures of where the time goes.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/crisp_scale.h"

class FramePipeline {
 public:
  // Delivers one frame of outW x outH; false when it could not (the export then stops).
  using Deliver = std::function<bool(const uint32_t* pixels)>;

  // Frames of srcW x srcH in, frames of outW x outH (scaled by the sharp rule) out.
  FramePipeline(uint32_t srcW, uint32_t srcH, uint32_t outW, uint32_t outH, Deliver deliver);
  ~FramePipeline();

  // Queues a copy of `pixels` (rows packed); `same`: the same picture as the frame before, whose
  // scaled copy is then reused. Waits while the queue is full. False once a delivery failed.
  bool Push(const uint32_t* pixels, bool same);

  // Waits until every queued frame is delivered and ends the thread. False if any failed.
  bool Finish();

  struct Times {
    double waitingForRoom = 0;  // show thread: blocked because the encoder was behind
    double scaling = 0;         // second thread
    double delivering = 0;      // second thread: handing frames to the encoder or writers
  };
  Times Timings() const;

 private:
  void Run();

  struct Slot {
    std::vector<uint32_t> pixels;
    bool same = false;
  };
  const uint32_t srcW_, srcH_, outW_, outH_;
  Deliver deliver_;
  std::unique_ptr<CrispScaler> scaler_;
  std::vector<uint32_t> scaled_;
  std::vector<Slot> slots_;
  size_t head_ = 0, count_ = 0;  // queued frames: slots_[head_ .. head_ + count_)
  bool done_ = false, failed_ = false;
  Times times_;
  mutable std::mutex mutex_;
  std::condition_variable work_, room_;
  std::thread thread_;
};

// The sharp rule as an ffmpeg filter chain, for video: the frames go down the pipe at their own
// size (a 1920x1440 frame would be nine times the bytes to copy through it) and ffmpeg enlarges
// them. Whole multiples by nearest neighbour on planar RGB, which copies pixels exactly, before
// any conversion to YUV, so the colour subsampling happens at the large size; then the smooth
// step and the bars. Empty when the sizes are equal.
std::string CrispFfmpegFilter(uint32_t srcW, uint32_t srcH, uint32_t outW, uint32_t outH);
