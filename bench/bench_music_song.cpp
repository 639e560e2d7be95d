// bench_music_song.cpp — offline rendering of a whole multi-channel song, block by block
// through the thread's own rendering routine, as `vexel-xm --wav` does it.
// The song is the show's soundtrack (10 channels) unless VEXEL_BENCH_SONG names another XM
// file, so any module a user has at hand can be measured the same way.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "music/file_layer.h"
#include "music/mix_kernels.h"
#include "music/sound.h"
#include "music/xm.h"
#include "platform/wave.h"

namespace {

std::string SongPath() {
  if (const char* chosen = std::getenv("VEXEL_BENCH_SONG"); chosen && *chosen) return chosen;
  return std::string(VEXEL_DATA_DIR) + "/kwo.xm";
}

// One iteration renders state.range(0) seconds of the song from its start at 44100 Hz, mixing with
// kernel state.range(1) (0 scalar, 1 SSE2, 2 AVX2; one the processor lacks is skipped).
void BM_RenderSong(benchmark::State& state) {
  const MixKernel kernel = static_cast<MixKernel>(state.range(1));
  if (MixKernelUse(kernel) != kernel) {
    MixKernelUse(MixKernelBest());
    state.SkipWithError("this processor lacks the kernel");
    return;
  }
  SoundUseStdioFiles();
  WaveUseNullDevice();
  SoundUseThread(false);
  if (!SoundInit(44100, 0)) {
    state.SkipWithError("sound did not open");
    return;
  }
  const std::string path = SongPath();
  Song* song = SongLoad(path.c_str(), nullptr);
  if (!song) {
    state.SkipWithError((path + ": " + XmLoadError()).c_str());
    SoundClose();
    return;
  }
  static const char* const kKernelNames[] = {"scalar", "SSE2", "AVX2"};
  state.SetLabel(path.substr(path.find_last_of('/') + 1) + ", " + std::to_string(song->channelCount) + " channels, " +
                 kKernelNames[state.range(1)]);
  const int64_t frames = state.range(0) * 44100;
  for (auto _ : state) {
    SongPlay(song);
    int block = 0;
    for (int64_t done = 0; done < frames; done += SoundPlayer().blockFrames) {
      SoundRenderBlock(block);
      block = block + 1 == SoundPlayer().blockCount ? 0 : block + 1;
    }
    benchmark::DoNotOptimize(SoundPlayer().waveBuffer[0]);
    SongStop(song);
  }
  state.SetItemsProcessed(state.iterations() * frames);  // output frames
  state.counters["x_real_time"] = benchmark::Counter(double(state.range(0)) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
  SongFree(song);
  SoundReset();
  MixKernelUse(MixKernelBest());
}
BENCHMARK(BM_RenderSong)->Args({60, 0})->Args({60, 1})->Args({60, 2})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
