// bench_music_render.cpp — the cost of sound: whole 20 ms blocks of a busy song, the mixer
// on all 256 voices, and the float-to-PCM conversion. A block must take well under 20 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "music/sound.h"
#include "music/voice.h"
#include "music/xm.h"
#include "tests/music_xm_fixture.h"

namespace {

// A song of `channels` channels, each holding a long looped 16-bit note at its own pitch,
// with vibrato on every other channel so that pitches change every tick.
std::vector<uint8_t> BusySong(int channels) {
  xmfx::SongLayout layout;
  layout.channels = int16_t(channels);
  xmfx::PatternSpec pattern;
  pattern.rows = 64;
  pattern.cells.resize(size_t(64 * channels));
  for (int c = 0; c < channels; ++c) {
    pattern.cells[size_t(c)] = {uint8_t(25 + (c * 7) % 48), 1, 0, uint8_t(c % 2 ? 4 : 0), uint8_t(c % 2 ? 0x48 : 0)};
    for (int row = 1; row < 64; ++row)
      if (c % 2) pattern.cells[size_t(row * channels + c)] = {0, 0, 0, 4, 0};
  }
  layout.patterns.push_back(pattern);
  xmfx::InstrumentSpec ins;
  xmfx::SampleSpec sample;
  sample.sixteen = true;
  for (int k = 0; k < 20000; ++k) sample.values.push_back((k * 37) % 20000 - 10000);
  sample.type = 2;  // ping-pong
  sample.loopStart = 2000;
  sample.loopLength = 30000;
  ins.samples.push_back(sample);
  ins.volume.points = {{0, 64}, {100, 40}};
  ins.volume.type = 1;
  layout.instruments.push_back(ins);
  return xmfx::BuildXm(layout);
}

void BM_RenderBlock(benchmark::State& state) {
  xmfx::InstallMemoryFiles();
  SoundUseThread(false);
  if (!SoundInit(44100, 0)) {
    state.SkipWithError("sound did not open");
    return;
  }
  Song* song = xmfx::LoadBytes(BusySong(int(state.range(0))));
  if (!song) {
    state.SkipWithError(XmLoadError());
    SoundClose();
    return;
  }
  SongPlay(song);
  int block = 0;
  for (auto _ : state) {
    SoundRenderBlock(block);
    block = block + 1 == SoundPlayer().blockCount ? 0 : block + 1;
    benchmark::DoNotOptimize(SoundPlayer().waveBuffer[0]);
  }
  state.SetItemsProcessed(state.iterations() * SoundPlayer().blockFrames);  // output frames
  SongFree(song);
  SoundReset();
}
BENCHMARK(BM_RenderBlock)->Arg(6)->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);

// All 256 voices sounding, with and without gain ramps running.
void BM_MixVoices(benchmark::State& state) {
  const bool ramps = state.range(0) != 0;
  MixerSetRate(44100);
  VoicePoolCreate();
  std::vector<int16_t> data(40008);
  for (size_t k = 0; k < data.size(); ++k) data[k] = int16_t((k * 7919) % 30000 - 15000);
  Sample sample{};
  sample.data = data.data();
  sample.length = 40000;
  sample.loopStart = 1000;
  sample.loopLength = 39000;
  sample.loopType = SampleLoopForward;
  sample.bits = 16;
  for (int v = 0; v < VoiceCount; ++v) {
    VoiceStart(v, &sample);
    VoiceSetFrequency(v, 8000 + v * 331);
    VoiceSetPanning(v, v);
    VoiceSetVolume(v, 100);
  }
  std::vector<float> buffer(884 * 2);
  int volume = 100;
  for (auto _ : state) {
    if (ramps) {
      volume = volume == 100 ? 60 : 100;
      for (int v = 0; v < VoiceCount; ++v) VoiceSetVolume(v, volume);
    }
    MixVoices(buffer.data(), &SoundPlayer().mixer.list, 884);
    benchmark::DoNotOptimize(buffer[0]);
  }
  state.SetItemsProcessed(state.iterations() * 884 * VoiceCount);  // voice frames
  VoicePoolDestroy();
}
BENCHMARK(BM_MixVoices)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ConvertBlock(benchmark::State& state) {
  std::vector<float> source(884 * 2);
  for (size_t k = 0; k < source.size(); ++k) source[k] = float(int(k * 97 % 80000) - 40000) + 0.5f;
  std::vector<int16_t> out(884 * 2);
  for (auto _ : state) {
    ConvertBlock(out.data(), source.data(), 884);
    benchmark::DoNotOptimize(out[0]);
  }
  state.SetItemsProcessed(state.iterations() * 884);
}
BENCHMARK(BM_ConvertBlock);

}  // namespace

BENCHMARK_MAIN();
