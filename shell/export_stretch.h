// export_stretch.h — a stretch of the show for the video export, from ENTRY[:MS] to ENTRY[:MS]:
// the show is replayed from its start without recording (its uncleared buffers, sprite tables,
// generator and song position are then what they would be), and only the whole export's frames
// and sound samples that fall inside the stretch are kept.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// A moment of the show: MS ms after timeline entry ENTRY began.
struct ShowPoint {
  bool set = false;
  uint32_t entry = 0;
  uint32_t ms = 0;
};

// "ENTRY" or "ENTRY:MS", ENTRY from 0 to 107; false for anything else.
bool ParseShowPoint(const char* text, ShowPoint* point);

// Decides, frame by frame and sample by sample, what of the whole export the stretch keeps.
// Video frame k of the whole export shows the moment k*1000/fps ms after set-up and covers the
// sound samples from k*44100/fps on; the stretch keeps the frames whose moments lie in
// [from, to) and exactly the samples those frames cover.
class StretchGate {
 public:
  StretchGate(ShowPoint from, ShowPoint to, uint32_t fps, uint32_t sampleRate);

  // At every presented frame: the current entry and when it began, in ms after set-up. This
  // is how the stretch learns its moments, when their entries come.
  void Observe(uint32_t entry, uint32_t entryStartMs);

  enum class Verdict { Skip, Keep, Done };
  // Video frame k: before the stretch (or its start not known yet), inside, or past its end.
  Verdict Frame(uint64_t k) const;

  using SoundOut = std::function<void(const uint8_t*, size_t)>;
  // The sound as captured from the start of the show, in order. It is held back until the
  // frames it belongs to are out (the sound runs up to the clock, and the end of a stretch is
  // learnt only a tick after it has passed).
  void Audio(const uint8_t* bytes, size_t count);
  // Frames before `frameEnd` are out: passes on the stretch's sound of those frames.
  void Release(uint64_t frameEnd, const SoundOut& out);
  // At the end of the replay: passes on the rest of the stretch's sound (for the whole show,
  // everything captured).
  void Finish(const SoundOut& out);

  // The end is known and all the sound up to it has been passed on: the replay may stop.
  bool Done() const;

  // Whether any bound is set at all (the whole show otherwise).
  bool Partial() const { return from_.set || to_.set; }

 private:
  uint64_t FirstFrameAtOrAfter(uint64_t ms) const;
  uint64_t SampleOfFrame(uint64_t k) const;
  void PassUpTo(uint64_t limit, const SoundOut& out);

  ShowPoint from_, to_;
  uint32_t fps_, rate_;
  bool fromKnown_, toKnown_;
  uint64_t firstFrame_ = 0, endFrame_ = ~0ull;      // frames [firstFrame_, endFrame_)
  uint64_t firstByte_ = 0, endByte_ = ~0ull;        // sound bytes of the same stretch
  uint64_t captured_ = 0;                           // sound bytes seen so far
  std::vector<uint8_t> held_;                       // sound not passed on yet
  uint64_t heldFrom_ = 0;                           // byte offset of held_[0]
};
