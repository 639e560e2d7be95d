// render_sink.cpp — the sink that only counts.
#include "shell/render_sink.h"

namespace {

// Frames and audio are accepted and dropped with no state kept, so neither a frame nor the finish
// can fail.
class CountingSink : public RenderSink {
 public:
  bool Frame(const uint32_t*) override { return true; }
  void Audio(const uint8_t*, size_t) override {}
  bool Finish() override { return true; }
};

}  // namespace

std::unique_ptr<RenderSink> OpenCountingSink() { return std::make_unique<CountingSink>(); }
