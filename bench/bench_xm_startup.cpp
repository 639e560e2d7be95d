// bench_xm_startup.cpp — vexel-xm's start-up as its users meet it: the whole process of a render
// of the first 10 ms of a song (start, load, the first block, the file written, exit), timed
// from outside, beside /bin/true on the same machine. The CPU time is the system's own
// accounting of the finished child (user + system); the target is under 5 ms for kwo.xm.
// The song is the show's soundtrack unless VEXEL_BENCH_SONG names another file.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string SongPath() {
  if (const char* chosen = std::getenv("VEXEL_BENCH_SONG"); chosen && *chosen) return chosen;
  return std::string(VEXEL_DATA_DIR) + "/kwo.xm";
}

double Ms(const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; }

// Runs the command once per iteration; the iteration's time is its wall time, and cpu_ms the
// mean CPU time of one run.
void RunProcess(benchmark::State& state, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  double cpuMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError(("cannot start " + args[0]).c_str());
      return;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError((args[0] + " failed").c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cpuMs += Ms(usage.ru_utime) + Ms(usage.ru_stime);
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpuMs / double(state.iterations()));
}

#ifdef VEXEL_XM_PROGRAM
void BM_XmRenderTenMs(benchmark::State& state) {
  const std::string out = "/tmp/vexel_bench_startup_" + std::to_string(getpid()) + ".wav";
  state.SetLabel(SongPath().substr(SongPath().find_last_of('/') + 1));
  RunProcess(state, {VEXEL_XM_PROGRAM, "-q", "--seconds", "0.01", "-o", out, SongPath()});
  unlink(out.c_str());
}
BENCHMARK(BM_XmRenderTenMs)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

// The floor on this machine: a process that does nothing.
void BM_TrueProcess(benchmark::State& state) { RunProcess(state, {"/bin/true"}); }
BENCHMARK(BM_TrueProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
