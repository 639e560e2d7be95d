// fuzz_archive.cpp — fuzz entry for the picture archive: any bytes as "kwo.dat", loaded by
// entry 0, then every step of the show that ends itself (each act's set-up and tear-down, up
// to entry 107 which frees the archive), as the show would run them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets/archive.h"
#include "fuzz/fuzz_limits.h"
#include "platform/headless/headless.h"
#include "shell/headless_show.h"
#include "shell/show_run.h"
#include "shell/sequencer.h"
#include "show/display.h"
#include "show/show_state.h"

namespace {

HeadlessBackend& Backend() {
  static HeadlessBackend backend;
  return backend;
}

// A directory of this process's own, so that fuzzing jobs side by side do not share a file.
const std::string& Directory() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string d = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexel_fuzz_archive_" + std::to_string(::getpid());
    std::remove((d + "/kwo.dat").c_str());
    ::mkdir(d.c_str(), 0700);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFF0u) return 0;
  // Every entry of the show, read as either kind of picture, within fuzzlimits.
  const MemStream whole{int32_t(size), 0, data};
  for (uint32_t entry = 0; entry < 182 && size >= 4; ++entry) {
    const MemStream e = ArchiveEntry(&whole, entry);
    if (fuzzlimits::HugePcx(e.Data, size_t(e.Size)) || fuzzlimits::HugeTga(e.Data, size_t(e.Size))) return 0;
  }
  HeadlessBackend& backend = Backend();
  backend.errors.clear();

  const std::string path = Directory() + "/kwo.dat";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  if (!OpenSceneStage(backend, Directory())) {
    // Refused as a whole: one box naming the file, nothing loaded, the display shut down.
    if (backend.errors.size() != 1 || Show.AssetArchive || Show.DirectDrawDevice) std::abort();
  } else {
    for (uint32_t entry = 1; entry < uint32_t(TimelineLength) && Timeline[entry].Scene; ++entry) {
      if (Timeline[entry].DurationMs != SelfEnding) continue;
      Show.TimelineIndex = entry;
      Show.SceneDurationMs = uint32_t(SelfEnding);
      Timeline[entry].Scene();
      // A failed decode ends the show with one box; otherwise the step has ended itself.
      if (!Show.DirectDrawDevice) {
        if (backend.errors.size() != 1) std::abort();
        break;
      }
      if (Show.SceneDurationMs != 0 || !backend.errors.empty()) std::abort();
    }
  }
  if (Show.DirectDrawDevice && Show.AssetArchive) std::abort();  // entry 107 freed it
  EndShow();
  return 0;
}
