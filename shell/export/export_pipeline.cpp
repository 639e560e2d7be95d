// export_pipeline.cpp — frames handed from the show thread to a scaling and feeding thread.
#include "shell/export/export_pipeline.h"

#include <chrono>
#include <cstring>

#include "platform/crisp_fit.h"

namespace {
// Enough to ride out the encoder's uneven pace (a scene change costs it more than a still)
// without holding much memory: 16 frames of 640x480 are 20 MB.
constexpr size_t Depth = 16;

double Since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

// The scaler and its buffer exist only when the sizes differ; otherwise frames are delivered
// straight from their slots. The slots get their full size here so that Push only has to copy, and
// the thread starts last because Run uses all of these.
FramePipeline::FramePipeline(uint32_t srcW, uint32_t srcH, uint32_t outW, uint32_t outH, Deliver deliver)
    : srcW_(srcW), srcH_(srcH), outW_(outW), outH_(outH), deliver_(std::move(deliver)), slots_(Depth) {
  if (outW != srcW || outH != srcH) {
    scaler_ = std::make_unique<CrispScaler>(int(srcW), int(srcH), int(outW), int(outH), ScalingMode::Sharp);
    scaled_.resize(size_t(outW) * outH);
  }
  for (Slot& s : slots_) s.pixels.resize(size_t(srcW) * srcH);
  thread_ = std::thread([this] { Run(); });
}

FramePipeline::~FramePipeline() { Finish(); }

bool FramePipeline::Push(const uint32_t* pixels, bool same) {
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(mutex_);
  // A failure also ends the wait, so the show thread is not held up by an encoder that has
  // stopped.
  room_.wait(lock, [&] { return count_ < slots_.size() || failed_; });
  times_.waitingForRoom += Since(start);
  if (failed_ || done_) return false;
  // The first free slot follows the queued ones, wrapping round: with head_ 14 and count_ 3 it is
  // 17 % 16 = 1.
  Slot& slot = slots_[(head_ + count_) % slots_.size()];
  // The copy is made under the lock but the worker never touches a free slot, and it is short
  // next to drawing a frame.
  std::memcpy(slot.pixels.data(), pixels, slot.pixels.size() * 4);
  slot.same = same;
  ++count_;
  work_.notify_one();
  return true;
}

void FramePipeline::Run() {
  bool haveScaled = false;
  for (;;) {
    Slot* slot;
    bool ok;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_.wait(lock, [&] { return count_ > 0 || done_; });
      if (count_ == 0) return;
      // The slot stays counted while it is scaled and delivered outside the lock, so Push cannot
      // overwrite it.
      slot = &slots_[head_];
      // After a failure the remaining frames are taken off the queue without being scaled or
      // delivered.
      ok = !failed_;
    }
    const uint32_t* out = slot->pixels.data();
    double scaling = 0, delivering = 0;
    if (ok && scaler_) {
      // A repeated picture reuses scaled_, but the first frame has nothing to reuse, whatever its
      // flag says.
      if (!slot->same || !haveScaled) {
        const auto t = std::chrono::steady_clock::now();
        scaler_->Scale(slot->pixels.data(), int(srcW_), scaled_.data());
        scaling = Since(t);
        haveScaled = true;
      }
      out = scaled_.data();
    }
    if (ok) {
      const auto t = std::chrono::steady_clock::now();
      ok = deliver_(out);
      delivering = Since(t);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      times_.scaling += scaling;
      times_.delivering += delivering;
      if (!ok) failed_ = true;
      // Only now is the slot free for Push.
      head_ = (head_ + 1) % slots_.size();
      --count_;
    }
    room_.notify_one();
  }
}

// May be called again, as the destructor does: the thread is then no longer joinable and the same
// result comes back. Run leaves only at an empty queue, so the join waits for queued frames.
bool FramePipeline::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  work_.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  return !failed_;
}

FramePipeline::Times FramePipeline::Timings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return times_;
}

std::string CrispFfmpegFilter(uint32_t srcW, uint32_t srcH, uint32_t outW, uint32_t outH) {
  if (srcW == outW && srcH == outH) return "";
  const CrispFit f = FitCrisp(int(srcW), int(srcH), int(outW), int(outH));
  // A fit of multiple 3 at 1920x1440 turns 640x480 into a single 1920:1440 neighbour step; the
  // bilinear step is added only if the fit differs from that multiple, and the bars only if it
  // differs from the output.
  const std::string mw = std::to_string(srcW * uint32_t(f.multiple)), mh = std::to_string(srcH * uint32_t(f.multiple));
  std::string chain = "format=gbrp,scale=" + mw + ":" + mh + ":flags=neighbor";
  if (f.w != int(srcW) * f.multiple || f.h != int(srcH) * f.multiple)
    chain += ",scale=" + std::to_string(f.w) + ":" + std::to_string(f.h) + ":flags=bilinear";
  if (f.w != int(outW) || f.h != int(outH))
    chain += ",pad=" + std::to_string(outW) + ":" + std::to_string(outH) + ":" + std::to_string(f.x) + ":" +
             std::to_string(f.y) + ":black";
  return chain;
}
