// bench_scenes.cpp — what each timed scene costs per frame: every frame of the scene on a
// 15 ms virtual clock, mean and worst frame time; and the whole show headless at 60 fps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <ctime>

#include "assets/archive.h"
#include "platform/headless/headless.h"
#include "scenes/scene.h"
#include "scenes/scenes.h"
#include "shell/headless_show.h"
#include "shell/sequencer.h"
#include "shell/show_run.h"

namespace {
// Per-frame costs are read from the thread's CPU clock, so that a busy machine does not
// count other processes' time against a scene.
double ThreadMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

std::string DataDir() { return VEXEL_DATA_DIR; }

// A display device with the two frame surfaces and the archive, as the show has them.
struct Stage {
  HeadlessBackend backend{0};
  Stage() { OpenSceneStage(backend, DataDir()); }
  ~Stage() { EndShow(); }
};

std::unique_ptr<Stage> TheStageHolder;
Stage& TheStage() {
  if (!TheStageHolder) TheStageHolder = std::make_unique<Stage>();
  return *TheStageHolder;
}


void SceneFrames(benchmark::State& state, int entry) {
  TheStage();
  LoadActOf(entry);
  const uint32_t d = uint32_t(Timeline[entry].DurationMs);
  double worst = 0, total = 0;
  int64_t frames = 0;
  // One untimed pass first: the first touch of fresh picture memory is the kernel's cost.
  for (uint32_t t = TickMs; t < d; t += TickMs) RunSceneFrame(entry, t);
  for (auto _ : state) {
    for (uint32_t t = TickMs; t < d; t += TickMs) {
      const double start = ThreadMs();
      RunSceneFrame(entry, t);
      const double ms = ThreadMs() - start;
      worst = std::max(worst, ms);
      total += ms;
      ++frames;
    }
  }
  state.counters["mean_ms"] = total / double(frames);
  state.counters["worst_ms"] = worst;
  state.counters["frames"] = double(frames) / double(state.iterations());
}

// The whole show, headless, on a 60 fps virtual clock, writing nothing.
void WholeShow60(benchmark::State& state) {
  TheStageHolder.reset();  // the show sets up its own display
  for (auto _ : state) {
    HeadlessBackend backend(ExportClockStart);
    backend.keepFrame = false;
    backend.framePeriodMs = 1000.0 / 60.0;
    DataDirectory = DataDir();
    const int code = RunHeadlessShow(backend);
    if (code != 0 || backend.presentCount < 10000) state.SkipWithError("the show did not run through");
    state.counters["frames"] = double(backend.presentCount);
  }
}
}  // namespace

int main(int argc, char** argv) {
  for (int e = 0; e < TimelineLength; ++e)
    if (IsTimedScene(e)) {
      char name[32];
      std::snprintf(name, sizeof name, "Scene%03d", e);
      benchmark::RegisterBenchmark(name, SceneFrames, e)->Unit(benchmark::kMillisecond)->Iterations(3);
    }
  benchmark::RegisterBenchmark("WholeShow60fps", WholeShow60)->Unit(benchmark::kSecond)->Iterations(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
