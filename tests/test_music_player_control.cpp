// test_music_player_control.cpp — pause, order jumps, the master volume and the voice count,
// rendered block by block without the mixing thread.
#include <gtest/gtest.h>

#include <vector>

#include "music/player_control.h"
#include "music/sound.h"
#include "music_xm_fixture.h"
#include "platform/wave.h"

namespace {

// Two orders of 8 rows: notes on both channels of the first order's first row, on channel 0
// of the second's.
xmfx::SongLayout Song2() {
  return xmfx::TwoChannelSong(8, {{{0, 0}, {49, 1}}, {{0, 1}, {56, 1}}, {{1, 0}, {61, 1}}});
}

// Sound output opened on the null device with the host rendering, and a song playing.
struct Rendering {
  Song* song = nullptr;
  int block = 0;
  Rendering() {
    xmfx::InstallMemoryFiles();
    WaveUseNullDevice();
    SoundUseThread(false);
    EXPECT_TRUE(SoundInit(44100, 0));
    song = xmfx::LoadBytes(xmfx::BuildXm(Song2()));
    EXPECT_NE(song, nullptr);
    EXPECT_TRUE(SongPlay(song));
  }
  ~Rendering() {
    SongFree(song);
    SoundReset();
  }
  // Renders n blocks and returns their frames.
  std::vector<int16_t> Blocks(int n) {
    std::vector<int16_t> out;
    for (int k = 0; k < n; ++k) {
      SoundRenderBlock(block);
      const int16_t* b = SoundPlayer().waveBuffer + size_t(block) * size_t(SoundPlayer().blockFrames) * 2;
      out.insert(out.end(), b, b + size_t(SoundPlayer().blockFrames) * 2);
      block = (block + 1) % SoundPlayer().blockCount;
    }
    return out;
  }
};

bool Silent(const std::vector<int16_t>& v) {
  for (int16_t s : v)
    if (s) return false;
  return true;
}

TEST(PlayerControl, PausedSongIsSilentAndResumesExactlyWhereItStopped) {
  std::vector<int16_t> straight;
  {
    Rendering r;
    straight = r.Blocks(12);
  }
  Rendering r;
  std::vector<int16_t> resumed = r.Blocks(5);
  const int row = SongGetRow(r.song);
  ASSERT_TRUE(SongSetPaused(r.song, true));
  EXPECT_TRUE(SongPaused(r.song));
  EXPECT_EQ(SongActiveVoices(r.song), 2);  // held, not stopped
  EXPECT_TRUE(Silent(r.Blocks(7)));
  EXPECT_EQ(SongGetRow(r.song), row);
  ASSERT_TRUE(SongSetPaused(r.song, false));
  EXPECT_FALSE(SongPaused(r.song));
  const std::vector<int16_t> rest = r.Blocks(7);
  resumed.insert(resumed.end(), rest.begin(), rest.end());
  EXPECT_FALSE(Silent(straight));
  EXPECT_TRUE(resumed == straight);
}

TEST(PlayerControl, JumpTakesTheSongToRowZeroOfAnOrderAtOnce) {
  Rendering r;
  r.Blocks(10);  // a row lasts 6 blocks
  ASSERT_EQ(SongGetOrder(r.song), 0);
  ASSERT_GT(SongGetRow(r.song), 0);
  const uint32_t jumps = SongOrderJumps();
  EXPECT_EQ(SongJumpToOrder(r.song, 1), 1);
  EXPECT_EQ(SongOrderJumps(), jumps + 1);
  EXPECT_EQ(SongGetOrder(r.song), 1);
  EXPECT_EQ(SongGetRow(r.song), 0);
  // The next block starts with order 1's first row: its note replaces channel 0's.
  r.Blocks(1);
  EXPECT_EQ(SongGetOrder(r.song), 1);
  EXPECT_EQ(SongGetRow(r.song), 0);
  EXPECT_EQ(r.song->channels[0].note, 60);
  // Orders beyond the table are clamped to it.
  EXPECT_EQ(SongJumpToOrder(r.song, 9), 1);
  EXPECT_EQ(SongJumpToOrder(r.song, -4), 0);
  r.Blocks(1);
  EXPECT_EQ(SongGetOrder(r.song), 0);
  EXPECT_EQ(SongGetRow(r.song), 0);
  EXPECT_EQ(r.song->channels[0].note, 48);
}

TEST(PlayerControl, StoppedOrMissingSongsRefuseControl) {
  Rendering r;
  ASSERT_TRUE(SongStop(r.song));
  EXPECT_FALSE(SongSetPaused(r.song, true));
  EXPECT_FALSE(SongPaused(r.song));
  EXPECT_EQ(SongJumpToOrder(r.song, 1), -1);
  EXPECT_EQ(SongActiveVoices(r.song), 0);
  EXPECT_FALSE(SongSetPaused(nullptr, true));
  EXPECT_EQ(SongJumpToOrder(nullptr, 0), -1);
  EXPECT_EQ(SongActiveVoices(nullptr), 0);
  // SongPlay after a pause plays again from the start.
  ASSERT_TRUE(SongPlay(r.song));
  ASSERT_TRUE(SongSetPaused(r.song, true));
  ASSERT_TRUE(SongPlay(r.song));
  EXPECT_FALSE(SongPaused(r.song));
  EXPECT_FALSE(Silent(r.Blocks(2)));
}

TEST(PlayerControl, MasterVolumeIsClampedAndLeavesFullVolumeUntouched) {
  std::vector<float> frames = {1000.5f, -3.25f, 0.0f, 32000.0f};
  const std::vector<float> original = frames;
  SoundSetMasterVolume(100);
  PlayerApplyMasterVolume(&SoundPlayer(), frames.data(), 2);
  EXPECT_EQ(frames, original);
  SoundSetMasterVolume(50);
  PlayerApplyMasterVolume(&SoundPlayer(), frames.data(), 2);
  EXPECT_EQ(frames, (std::vector<float>{500.25f, -1.625f, 0.0f, 16000.0f}));
  SoundSetMasterVolume(-20);
  EXPECT_EQ(SoundMasterVolume(), 0);
  SoundSetMasterVolume(500);
  EXPECT_EQ(SoundMasterVolume(), 200);
  SoundReset();
}

}  // namespace
