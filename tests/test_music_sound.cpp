// test_music_sound.cpp — the sound layer: block layout, the block scheduler, ticks placed
// exactly inside blocks, the song operations, and the mixing thread started and stopped live.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <new>
#include <thread>
#include <vector>

#include "music/player_control.h"
#include "music/sound.h"
#include "music/voice.h"
#include "music/xm.h"
#include "music_xm_fixture.h"
#include "platform/headless/headless.h"
#include "platform/wave.h"
#include "tools/xm_writer/placeholder_song.h"
#include "tests/support/scratch.h"

// The replacement operators below pair malloc with free, which GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts heap allocations so that a test can show that rendering makes none, and fails the
// one numbered FailAllocation (counting from 1 after it is set) to show what a failure does.
static std::atomic<long> Allocations{0};
static std::atomic<long> FailAllocation{0};
static std::atomic<bool> AllocationFailed{false};
static bool FailThisAllocation() {
  if (FailAllocation.load(std::memory_order_relaxed) <= 0) return false;
  if (FailAllocation.fetch_sub(1, std::memory_order_relaxed) != 1) return false;
  AllocationFailed = true;
  return true;
}
void* operator new(size_t size) {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  if (FailThisAllocation()) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  if (FailThisAllocation()) return nullptr;
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

std::atomic<uint32_t> ClockMs{0};
uint32_t TestClock() { return ClockMs.load(); }

// Sound opened on the null device with a clock the test moves, and no thread: the test
// plays the thread's part.
class SoundLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    xmfx::InstallMemoryFiles();
    WaveUseNullDevice();
    WaveNullSetClock(TestClock);
    ClockMs = 0xFFFFFF00u;  // the device's count must survive the clock's wrap
    SoundReset();
    SoundUseThread(false);
    ASSERT_TRUE(SoundInit(44100, 0));
  }
  void TearDown() override {
    SoundReset();
    WaveNullSetClock(nullptr);
  }
};

TEST(SoundLayout, BlocksAreTwentyMillisecondsRoundedUpToFourFrames) {
  struct Case {
    int rate, blockFrames, bufferFrames, blockCount, rampFrames;
  };
  const Case cases[] = {{44100, 884, 17680, 20, 128}, {22050, 444, 8880, 20, 64}, {48000, 960, 19200, 20, 139}};
  for (const Case& c : cases) {
    SoundSetBlockLayout(c.rate);
    MixerSetRate(c.rate);
    EXPECT_EQ(SoundPlayer().blockFrames, c.blockFrames) << c.rate;
    EXPECT_EQ(SoundPlayer().bufferFrames, c.bufferFrames) << c.rate;
    EXPECT_EQ(SoundPlayer().blockCount, c.blockCount) << c.rate;
    EXPECT_EQ(SoundPlayer().mixer.rampFrames, c.rampFrames) << c.rate;
  }
  SoundReset();
}

TEST_F(SoundLayer, RendersTheBlocksBehindThePlayPosition) {
  struct Case {
    int writeBlock, playBlock, renders;
  };
  const Case cases[] = {
      {4, 5, 1},    // the block just left
      {5, 5, 0},    // the block playing now is never written
      {19, 0, 1},   // the last block once the device has wrapped
      {10, 3, 13},  // a hold-up across the end of the ring: 10..19 and 0..2 are all due
      {10, 1, 11},
      {3, 10, 7},   // a hold-up within the ring
      {0, 0, 0},
  };
  const int16_t marker = 0x5A5A;
  for (const Case& c : cases) {
    for (int k = 0; k < SoundPlayer().bufferFrames * 2; ++k) SoundPlayer().waveBuffer[k] = marker;
    SoundPlayer().writeBlock = c.writeBlock;
    EXPECT_EQ(SoundScheduleBlock(c.playBlock), c.renders > 0) << c.writeBlock << " at " << c.playBlock;
    EXPECT_EQ(SoundPlayer().writeBlock, c.playBlock) << c.writeBlock << " at " << c.playBlock;
    for (int b = 0; b < SoundPlayer().blockCount; ++b) {
      const bool silenced = SoundPlayer().waveBuffer[size_t(b) * size_t(SoundPlayer().blockFrames) * 2] == 0;
      const int behind = (b - c.writeBlock + SoundPlayer().blockCount) % SoundPlayer().blockCount;  // blocks after the write block
      EXPECT_EQ(silenced, behind < c.renders) << "block " << b << ", " << c.writeBlock << " at " << c.playBlock;
    }
  }
}

TEST_F(SoundLayer, TheThreadStepAsksTheDeviceWhereItPlays) {
  EXPECT_FALSE(SoundThreadStep());  // still in block 0
  ClockMs += 21;                    // 926 frames played: block 1
  EXPECT_TRUE(SoundThreadStep());
  EXPECT_EQ(SoundPlayer().writeBlock, 1);
  EXPECT_FALSE(SoundThreadStep());
  ClockMs += 420;  // a whole buffer (400 ms) and a block on: block 2 of the next lap
  EXPECT_TRUE(SoundThreadStep());
  EXPECT_EQ(SoundPlayer().writeBlock, 2);
}

// A device whose play position the test sets, in frames.
class SteppedDevice : public WaveDevice {
 public:
  uint64_t frames = 0;
  bool Open(int) override { return true; }
  void PlayLoop(const int16_t*, uint32_t) override {}
  uint64_t BytesPlayed() override { return frames * 4; }
  void Stop() override {}
  void Close() override {}
};

// Every rendered block ends on a level that grows with each block rendered: one tick per block
// turns voice 0 (a constant sample) up by one step.
int RenderedBlocks = 0;
void LouderEachBlock(Song* song, void*) {
  VoiceSetVolume(0, ++RenderedBlocks);
  song->samplesPerTick = SoundPlayer().blockFrames;
}
int16_t BlockLevel(int block) { return SoundPlayer().waveBuffer[(size_t(block + 1) * size_t(SoundPlayer().blockFrames) - 1) * 2]; }

// However far the device moves between two polls of the mixing thread, the poll renders every
// block from the write block up to the playing one, once each and in order, and never the
// playing block: jumps of 1, 2, 3 and 19 blocks, within the ring and across its end.
TEST(SoundSchedule, CatchesUpEveryBlockAfterAJumpOfThePlayPosition) {
  SteppedDevice device;
  xmfx::InstallMemoryFiles();
  WaveUseDevice(&device);
  SoundReset();
  SoundUseThread(false);
  ASSERT_TRUE(SoundInit(44100, 0));
  std::vector<int16_t> level(1 << 16, 1000);
  Sample constant{level.data(), uint32_t(level.size() - 8), 0, uint32_t(level.size() - 8), 64, 0, 0, 16,
                  SampleLoopForward, 0, {}};
  ASSERT_EQ(VoiceStart(0, &constant), 0);
  VoiceSetFrequency(0, 44100);
  VoiceSetPanning(0, 0);
  Song* song = new Song{};
  ListInit(song);
  song->tickRoutine = LouderEachBlock;
  RenderedBlocks = 0;
  ASSERT_TRUE(SongPlay(song));

  struct Jump {
    int from, blocks;
  };
  // The device walks a block at a time to each start, then jumps; the walk is checked too.
  const Jump jumps[] = {{2, 1}, {19, 1}, {5, 2}, {18, 2}, {19, 2}, {7, 3}, {17, 3}, {19, 3}, {0, 19}, {10, 19}};
  int play = 0;  // in blocks, never wrapped
  int write = 0;
  auto move = [&](int blocks) {
    play += blocks;
    device.frames = uint64_t(play) * uint64_t(SoundPlayer().blockFrames) + 100;  // inside the block
    std::vector<int16_t> before(static_cast<size_t>(SoundPlayer().blockCount));
    for (int b = 0; b < SoundPlayer().blockCount; ++b) before[size_t(b)] = BlockLevel(b);
    const int first = RenderedBlocks;
    SoundThreadStep();
    std::vector<int> due;
    for (; write != play; ++write) due.push_back(write % SoundPlayer().blockCount);
    // The blocks that changed, ordered by their level, which is the order they were rendered in.
    std::vector<std::pair<int16_t, int>> changed;
    for (int b = 0; b < SoundPlayer().blockCount; ++b)
      if (BlockLevel(b) != before[size_t(b)]) changed.push_back({BlockLevel(b), b});
    std::sort(changed.begin(), changed.end());
    std::vector<int> rendered;
    for (const auto& c : changed) rendered.push_back(c.second);
    EXPECT_EQ(rendered, due) << "jump of " << blocks << " to block " << play % SoundPlayer().blockCount;
    EXPECT_EQ(RenderedBlocks - first, int(due.size())) << "jump of " << blocks << " to block " << play % SoundPlayer().blockCount;
  };
  // The first fault is reported alone: the blocks after it would all differ.
  for (const Jump& j : jumps) {
    while (play % SoundPlayer().blockCount != j.from && !HasFailure()) move(1);
    if (!HasFailure()) move(j.blocks);
  }
  ASSERT_TRUE(SongFree(song));
  SoundReset();
  WaveUseDevice(nullptr);
}

// Blocks rendered one after another in a context of its own that the host renders, the song
// playing from its start: all of them, in the order played.
struct OwnContext {
  Player* player = PlayerCreate();
  OwnContext(int rate, int volume, Song* song) {
    player->useThread = false;
    player->useDevice = false;
    PlayerSetMasterVolume(player, volume);
    EXPECT_TRUE(PlayerOpen(player, rate));
    EXPECT_TRUE(PlayerSongPlay(player, song));
  }
  ~OwnContext() { PlayerFree(player); }
  void Block(int n, std::vector<int16_t>* out) {
    const int b = n % player->blockCount;
    PlayerRenderBlock(player, b);
    const int16_t* at = player->waveBuffer + size_t(b) * size_t(player->blockFrames) * 2;
    out->insert(out->end(), at, at + size_t(player->blockFrames) * 2);
  }
};

// Two songs in two contexts at different rates and volumes, rendered block by block in turns,
// give what each gives alone: no voice, rate, ramp, volume or tick position is shared.
TEST(PlayerContexts, TwoSongsRenderedInterleavedEqualEachRenderedAlone) {
  // Vibrato and a tempo change, on two channels (cells keyed by pattern and row * 2 + channel):
  // the tempo is taken up while the other context, opened later at its own rate, plays.
  const std::vector<uint8_t> first = xmfx::BuildXm(xmfx::TwoChannelSong(
      16, {{{0, 0}, {49, 1, 0, 4, 0x48}}, {{0, 1}, {61, 1}}, {{0, 8}, {56, 1, 0, 15, 90}}, {{1, 3}, {52, 1}}}));
  const std::vector<uint8_t> second = XmPlaceholderSong();
  xmfx::InstallMemoryFiles();
  constexpr int Blocks = 120;  // 2.4 s
  std::vector<int16_t> alone[2], together[2];
  {
    Song* song = xmfx::LoadBytes(first);
    ASSERT_NE(song, nullptr) << XmLoadError();
    {
      OwnContext a(44100, 100, song);
      for (int n = 0; n < Blocks; ++n) a.Block(n, &alone[0]);
    }
    SongFree(song);
    song = xmfx::LoadBytes(second);
    ASSERT_NE(song, nullptr) << XmLoadError();
    {
      OwnContext b(22050, 70, song);
      for (int n = 0; n < Blocks; ++n) b.Block(n, &alone[1]);
    }
    SongFree(song);
  }
  Song* songA = xmfx::LoadBytes(first);
  Song* songB = xmfx::LoadBytes(second);
  ASSERT_NE(songA, nullptr);
  ASSERT_NE(songB, nullptr);
  {
    OwnContext a(44100, 100, songA);
    OwnContext b(22050, 70, songB);
    for (int n = 0; n < Blocks; ++n) {
      a.Block(n, &together[0]);
      b.Block(n, &together[1]);
    }
    EXPECT_EQ(songA->player, a.player);
    EXPECT_EQ(songB->player, b.player);
  }
  EXPECT_EQ(songA->player, nullptr);  // freeing a context stops its songs
  SongFree(songA);
  SongFree(songB);
  for (int k = 0; k < 2; ++k) {
    EXPECT_NE(std::count(alone[k].begin(), alone[k].end(), int16_t{0}), std::ptrdiff_t(alone[k].size())) << k;
    EXPECT_TRUE(alone[k] == together[k]) << "song " << k;
  }
}

std::vector<uint64_t> TickFrames;
int TickCalls = 0;
void RecordTick(Song* song, void*) {
  TickFrames.push_back(SoundRenderFrame());
  // The third tick slows the tempo; it applies to that very tick.
  if (++TickCalls == 3) song->samplesPerTick = 300;
}

TEST_F(SoundLayer, TicksFallExactlyOnTheirFramesAcrossBlocks) {
  Song* song = new Song{};
  ListInit(song);
  song->defaultBpm = 125;  // 882 frames per tick
  song->defaultSpeed = 6;
  song->tickRoutine = RecordTick;
  TickFrames.clear();
  TickCalls = 0;
  ASSERT_TRUE(SongPlay(song));
  EXPECT_EQ(song->samplesPerTick, 882);
  for (int b = 0; b < 4; ++b) SoundRenderBlock(b);
  const std::vector<uint64_t> want = {0, 882, 1764, 2064, 2364, 2664, 2964, 3264};
  EXPECT_EQ(TickFrames, want);
  EXPECT_EQ(song->samplesLeft, 3264 + 300 - 4 * 884);
  EXPECT_TRUE(SongFree(song));
}

TEST_F(SoundLayer, NullSongsAndUnplayedSongsReadAsZero) {
  EXPECT_EQ(SongGetRow(nullptr), 0);
  EXPECT_EQ(SongGetOrder(nullptr), 0);
  EXPECT_FALSE(SongPlay(nullptr));
  EXPECT_FALSE(SongStop(nullptr));
  EXPECT_FALSE(SongFree(nullptr));
  Song* song = xmfx::LoadBytes(XmPlaceholderSong());
  ASSERT_NE(song, nullptr) << XmLoadError();
  EXPECT_EQ(SongGetRow(song), 0);
  EXPECT_EQ(SongGetOrder(song), 0);
  EXPECT_TRUE(SongFree(song));
}

bool AnySound(int firstBlock, int blocks) {
  for (size_t k = size_t(firstBlock) * size_t(SoundPlayer().blockFrames) * 2; k < size_t(firstBlock + blocks) * size_t(SoundPlayer().blockFrames) * 2; ++k)
    if (SoundPlayer().waveBuffer[k] != 0) return true;
  return false;
}

TEST_F(SoundLayer, PlayStopAndRestartAPlaceholderSong) {
  Song* song = xmfx::LoadBytes(XmPlaceholderSong());
  ASSERT_NE(song, nullptr) << XmLoadError();
  ASSERT_TRUE(SongPlay(song));
  for (int b = 0; b < SoundPlayer().blockCount; ++b) SoundRenderBlock(b);
  EXPECT_TRUE(AnySound(0, SoundPlayer().blockCount));
  EXPECT_GT(SongGetRow(song), 0);  // 0.4 s of speed 6 at 125 BPM: row 3

  // Rendering makes no allocation, whatever the song does.
  const long before = Allocations.load();
  for (int lap = 0; lap < 3; ++lap)
    for (int b = 0; b < SoundPlayer().blockCount; ++b) SoundRenderBlock(b);
  EXPECT_EQ(Allocations.load(), before);

  ASSERT_TRUE(SongStop(song));
  for (int i = 0; i < song->channelCount; ++i) EXPECT_EQ(SoundPlayer().mixer.pool[i].sample, nullptr) << i;
  for (int b = 0; b < SoundPlayer().blockCount; ++b) SoundRenderBlock(b);
  EXPECT_FALSE(AnySound(0, SoundPlayer().blockCount));

  ASSERT_TRUE(SongPlay(song));
  EXPECT_EQ(SongGetRow(song), 0);
  EXPECT_EQ(SongGetOrder(song), 0);
  EXPECT_EQ(song->speed, song->defaultSpeed);
  EXPECT_EQ(song->bpm, song->defaultBpm);
  EXPECT_EQ(song->globalVolume, 64);
  ASSERT_TRUE(SongPlay(song));  // restarting a playing song keeps it in the list once
  EXPECT_EQ(song->next->next, song);
  EXPECT_TRUE(SongFree(song));
}

TEST_F(SoundLayer, OpeningFailuresLeaveTheRightState) {
  // Without file routines nothing changes: the open output stays open.
  SoundSetFileCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(SoundInit(44100, 0));
  EXPECT_NE(SoundPlayer().waveBuffer, nullptr);
  EXPECT_NE(SoundPlayer().mixer.pool, nullptr);
  // A device that refuses closes the old output and opens nothing.
  xmfx::InstallMemoryFiles();
  HeadlessBackend held(0);  // its sound card is held by another program
  held.faults.waveOpen = true;
  PlatformSetBackend(&held);
  EXPECT_FALSE(SoundInit(44100, 0));
  PlatformSetBackend(nullptr);
  EXPECT_EQ(SoundPlayer().waveBuffer, nullptr);
  EXPECT_EQ(SoundPlayer().mixer.pool, nullptr);
  EXPECT_FALSE(SoundInit(10, 0));  // no device plays at 10 Hz
  // And a fresh open at another rate sets everything for that rate.
  ASSERT_TRUE(SoundInit(22050, 0));
  EXPECT_EQ(SoundPlayer().blockFrames, 444);
  EXPECT_EQ(SoundPlayer().mixer.rampFrames, 64);
}

std::vector<int16_t> ReadWavData(const char* path) {
  std::vector<int16_t> samples;
  FILE* f = std::fopen(path, "rb");
  if (!f) return samples;
  std::fseek(f, 44, SEEK_SET);
  int16_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 2, 4096, f)) > 0) samples.insert(samples.end(), buffer, buffer + n);
  std::fclose(f);
  return samples;
}

// Driven by a virtual clock in 15 ms steps, the null device captures the silent first lap of
// the buffer and then exactly what the block renderer makes, one buffer later.
TEST(SoundCapture, TheNullDeviceRecordsWhatItPlaysOnAVirtualClock) {
  const std::vector<uint8_t> xm = XmPlaceholderSong();
  const std::string path = ScratchPath("vexel_capture.wav");
  xmfx::InstallMemoryFiles();
  WaveUseNullDevice();
  WaveNullSetClock(TestClock);
  WaveNullCaptureTo(path.c_str());
  SoundReset();
  SoundUseThread(false);
  ClockMs = 1000;
  ASSERT_TRUE(SoundInit(44100, 0));
  Song* song = xmfx::LoadBytes(xm);
  ASSERT_NE(song, nullptr);
  ASSERT_TRUE(SongPlay(song));
  for (int step = 0; step < 80; ++step) {  // 1.2 s
    ClockMs += 15;
    SoundPump();
  }
  SoundClose();
  WaveNullCaptureTo(nullptr);
  const std::vector<int16_t> captured = ReadWavData(path.c_str());
  ASSERT_EQ(captured.size(), size_t(1200 * 441 / 10) * 2);

  // The same song rendered block after block, as vexel-xm --wav does.
  ASSERT_TRUE(SoundInit(44100, 0));
  ASSERT_TRUE(SongPlay(song));
  std::vector<int16_t> rendered;
  for (int n = 0; n < 2 * SoundPlayer().blockCount; ++n) {
    const int b = n % SoundPlayer().blockCount;
    SoundRenderBlock(b);
    rendered.insert(rendered.end(), SoundPlayer().waveBuffer + size_t(b) * size_t(SoundPlayer().blockFrames) * 2,
                    SoundPlayer().waveBuffer + size_t(b + 1) * size_t(SoundPlayer().blockFrames) * 2);
  }
  SongFree(song);
  SoundReset();
  WaveNullSetClock(nullptr);

  const size_t lap = size_t(SoundPlayer().bufferFrames) * 2;
  ASSERT_GE(rendered.size() + lap, captured.size());
  for (size_t k = 0; k < lap; ++k) ASSERT_EQ(captured[k], 0) << k;
  bool sound = false;
  for (size_t k = lap; k < captured.size(); ++k) {
    ASSERT_EQ(captured[k], rendered[k - lap]) << k;
    sound = sound || captured[k] != 0;
  }
  EXPECT_TRUE(sound);
}

TEST(SoundThread, StartsPlaysStopsAndClosesWhileTheThreadRuns) {
  xmfx::InstallMemoryFiles();
  WaveUseNullDevice();
  WaveNullSetClock(nullptr);  // the real clock
  SoundUseThread(true);
  // Open and close at once, then open while open: each close waits for its thread.
  ASSERT_TRUE(SoundInit(44100, 0));
  SoundClose();
  ASSERT_TRUE(SoundInit(44100, 0));
  ASSERT_TRUE(SoundInit(44100, 0));

  Song* song = xmfx::LoadBytes(XmPlaceholderSong());
  ASSERT_NE(song, nullptr) << XmLoadError();
  ASSERT_TRUE(SongPlay(song));
  int lastRow = 0, rowChanges = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  while (std::chrono::steady_clock::now() < until) {
    const int row = SongGetRow(song);
    if (row != lastRow) ++rowChanges, lastRow = row;
    (void)SongGetOrder(song);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GT(rowChanges, 0);
  ASSERT_TRUE(SongStop(song));
  ASSERT_TRUE(SongPlay(song));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(SongFree(song));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  SoundClose();
  EXPECT_EQ(SoundPlayer().waveBuffer, nullptr);
}

// File routines that allocate nothing, so that only the player's own allocations can fail.
const std::vector<uint8_t>* StaticFile = nullptr;
size_t StaticPosition = 0;
void* StaticOpen(const char*) {
  StaticPosition = 0;
  return &StaticPosition;
}
int StaticClose(void*) { return 0; }
int StaticRead(void* buffer, int size, void*) {
  const size_t left = StaticPosition < StaticFile->size() ? StaticFile->size() - StaticPosition : 0;
  const size_t n = std::min(left, size_t(size));
  if (n) std::memcpy(buffer, StaticFile->data() + StaticPosition, n);
  StaticPosition += n;
  return int(n);
}
int StaticSeek(void*, int offset, int origin) {
  StaticPosition = size_t((origin == 1 ? int64_t(StaticPosition) : 0) + offset);
  return 0;
}
int StaticTell(void*) { return int(StaticPosition); }

// Every allocation of a load and of opening sound (the mixing thread's included) fails in turn:
// each failure comes back as a null song or a false SoundInit with a reason, never as an
// exception, and the next attempt succeeds.
TEST(SoundFaults, AllocationFailuresAreReportedNotThrown) {
  const std::vector<uint8_t> bytes = XmPlaceholderSong();
  StaticFile = &bytes;
  SoundSetFileCallbacks(StaticOpen, StaticClose, StaticRead, StaticSeek, StaticTell);
  int loadFailures = 0;
  for (long n = 1; n < 100000; ++n) {
    AllocationFailed = false;
    FailAllocation = n;
    Song* song = SongLoad("placeholder.xm", nullptr);
    FailAllocation = 0;
    if (!AllocationFailed) {
      ASSERT_NE(song, nullptr) << XmLoadError();
      SongFree(song);
      break;
    }
    ASSERT_EQ(song, nullptr) << "allocation " << n;
    ASSERT_STRNE(XmLoadError(), "") << "allocation " << n;
    ++loadFailures;
  }
  EXPECT_GT(loadFailures, 3);

  WaveUseNullDevice();
  WaveNullSetClock(nullptr);
  SoundUseThread(true);
  int openFailures = 0;
  for (long n = 1; n < 1000; ++n) {
    AllocationFailed = false;
    FailAllocation = n;
    const bool opened = SoundInit(44100, 0);
    FailAllocation = 0;
    if (!AllocationFailed) {
      ASSERT_TRUE(opened);
      EXPECT_STREQ(SoundError(), "");
      SoundClose();
      break;
    }
    EXPECT_FALSE(opened) << "allocation " << n;
    EXPECT_STRNE(SoundError(), "") << "allocation " << n;
    EXPECT_EQ(SoundPlayer().waveBuffer, nullptr);
    ++openFailures;
  }
  EXPECT_GE(openFailures, 4) << "mix buffer, wave buffer, voices, thread";
  xmfx::InstallMemoryFiles();
}

// The mixing thread asks the null device where it plays while the host's main thread asks it too
// (vexel-xm shows progress that way): each answer follows the clock, and no millisecond is
// counted twice or lost, however the two calls interleave.
TEST(SoundThread, TheNullDeviceCountsFromTwoThreadsAtOnce) {
  WaveUseNullDevice();
  WaveNullSetClock(TestClock);
  ClockMs = 1000;
  ASSERT_TRUE(WaveOpen(44100));
  std::vector<int16_t> loop(884 * 2 * 4, 0);
  WavePlayLoop(loop.data(), uint32_t(loop.size() * 2));
  auto run = [] {
    uint64_t last = 0;
    for (int k = 0; k < 20000; ++k) {
      if (k % 4 == 0) ClockMs.fetch_add(1);
      const uint64_t now = WaveBytesPlayed();
      if (now < last) ADD_FAILURE() << "the count went back";
      last = now;
    }
  };
  std::thread other(run);
  run();
  other.join();
  EXPECT_EQ(WaveBytesPlayed(), uint64_t(ClockMs.load() - 1000) * 44100 / 1000 * 4);
  WaveStop();
  WaveClose();
  WaveNullSetClock(nullptr);
}

}  // namespace
