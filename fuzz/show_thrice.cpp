// show_thrice.cpp — the whole headless show three times in one process, for the leak checker
// (this build has AddressSanitizer's LeakSanitizer) and a look at memory between runs: every
// run must give back everything the one before took.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "assets/archive.h"
#include "platform/headless/headless.h"
#include "shell/headless_show.h"

namespace {
long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: show_thrice DATA_DIR\n");
    return 2;
  }
  for (int run = 1; run <= 3; ++run) {
    DataDirectory = argv[1];
    HeadlessBackend backend(0xFFFFF000u);
    backend.keepFrame = false;
    uint64_t frames = 0;
    HeadlessShowOptions options;
    options.onFrame = [&](const Surface&) { return ++frames, true; };
    const int code = RunHeadlessShow(backend, options);
    std::printf("run %d: exit %d, %llu frames, %zu error boxes, resident %ld KiB\n", run, code,
                static_cast<unsigned long long>(frames), backend.errors.size(), ResidentKiB());
    if (code != 0 || !backend.errors.empty()) return 1;
  }
  DataDirectory.clear();
  return 0;
}
