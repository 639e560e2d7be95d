// render_sink.cpp — the sink that only counts, and the choice between a video file and a folder.
#include "shell/export/render_sink.h"

namespace {

class CountingSink : public RenderSink {
 public:
  bool Frame(const uint32_t*) override { return true; }
  void Audio(const uint8_t*, size_t) override {}
  bool Finish() override { return true; }
};

}  // namespace

std::unique_ptr<RenderSink> OpenCountingSink() { return std::make_unique<CountingSink>(); }

bool RenderTargetIsVideo(const std::string& out) {
  return out.ends_with(".mp4") || out.ends_with(".mkv") || out.ends_with(".webm");
}
