// export_stretch.cpp — which frames and samples of the whole export a stretch keeps.
#include "shell/export_stretch.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr size_t BytesPerSample = 4;  // 16-bit stereo
// Sound held back while the start is not known yet; the start is learnt within a tick of its
// entry's beginning, so a few seconds are plenty.
constexpr size_t HeldLimit = 30 * 44100 * BytesPerSample;

bool ParseNumber(const std::string& text, uint32_t* out) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (v > 0xFFFFFFFFull) return false;
  *out = uint32_t(v);
  return true;
}
}  // namespace

bool ParseShowPoint(const char* text, ShowPoint* point) {
  if (!text) return false;
  const std::string s = text;
  const size_t colon = s.find(':');
  ShowPoint p;
  if (!ParseNumber(s.substr(0, colon), &p.entry) || p.entry > 107) return false;
  if (colon != std::string::npos && !ParseNumber(s.substr(colon + 1), &p.ms)) return false;
  p.set = true;
  *point = p;
  return true;
}

StretchGate::StretchGate(ShowPoint from, ShowPoint to, uint32_t fps, uint32_t sampleRate)
    : from_(from), to_(to), fps_(fps ? fps : 60), rate_(sampleRate), fromKnown_(!from.set), toKnown_(false) {}

uint64_t StretchGate::FirstFrameAtOrAfter(uint64_t ms) const { return (ms * fps_ + 999) / 1000; }

uint64_t StretchGate::SampleOfFrame(uint64_t k) const { return k * rate_ / fps_; }

void StretchGate::Observe(uint32_t entry, uint32_t entryStartMs) {
  // The first frame an entry presents tells when it began; later frames of it change nothing.
  if (!fromKnown_ && entry == from_.entry) {
    fromKnown_ = true;
    firstFrame_ = FirstFrameAtOrAfter(uint64_t(entryStartMs) + from_.ms);
    firstByte_ = SampleOfFrame(firstFrame_) * BytesPerSample;
  }
  if (to_.set && !toKnown_ && entry == to_.entry) {
    toKnown_ = true;
    endFrame_ = std::max(firstFrame_, FirstFrameAtOrAfter(uint64_t(entryStartMs) + to_.ms));
    endByte_ = SampleOfFrame(endFrame_) * BytesPerSample;
  }
}

StretchGate::Verdict StretchGate::Frame(uint64_t k) const {
  if (toKnown_ && k >= endFrame_) return Verdict::Done;
  if (!fromKnown_ || k < firstFrame_) return Verdict::Skip;
  return Verdict::Keep;
}

void StretchGate::Audio(const uint8_t* bytes, size_t count) {
  captured_ += count;
  held_.insert(held_.end(), bytes, bytes + count);
  // Before the start is known only the last few seconds can still matter. They are dropped
  // once twice that much is held, not at every call: moving seconds of sound to the front of
  // the buffer for every tick of a long replay would cost more than the replay.
  if (!fromKnown_ && held_.size() > 2 * HeldLimit) {
    const size_t drop = held_.size() - HeldLimit;
    held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t(drop));
    heldFrom_ += drop;
  }
}

void StretchGate::PassUpTo(uint64_t limit, const SoundOut& out) {
  if (!fromKnown_) return;
  // [heldFrom_, limit) clipped to the stretch's [firstByte_, endByte_).
  const uint64_t heldEnd = heldFrom_ + held_.size();
  const uint64_t lo = std::max(heldFrom_, firstByte_), hi = std::min({limit, endByte_, heldEnd});
  if (lo < hi) out(held_.data() + (lo - heldFrom_), size_t(hi - lo));
  // Below the limit everything is either passed on now or outside the stretch.
  const uint64_t below = std::min(limit, heldEnd);
  const uint64_t drop = below > heldFrom_ ? below - heldFrom_ : 0;
  if (drop > 0) {
    held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t(drop));
    heldFrom_ += drop;
  }
}

void StretchGate::Release(uint64_t frameEnd, const SoundOut& out) {
  PassUpTo(SampleOfFrame(frameEnd) * BytesPerSample, out);
}

void StretchGate::Finish(const SoundOut& out) {
  PassUpTo(~0ull, out);
  held_.clear();
}

bool StretchGate::Done() const { return toKnown_ && captured_ >= endByte_; }
