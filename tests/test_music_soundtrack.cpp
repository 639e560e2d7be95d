// test_music_soundtrack.cpp — the show's soundtrack: the score compiles to the same bytes every
// time, loads in our player, has its phrases where the acts begin, and loops after about
// 3 min 20 s; a broken score is reported by file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "music/sound.h"
#include "music/xm.h"
#include "tests/music_xm_fixture.h"
#include "tools/soundtrack/soundtrack.h"

namespace {

// The score in the source tree, which the built-in copy must match.
const std::string kSoundtrackScoreDir = VEXEL_SOURCE_DIR "/tools/soundtrack/score";

// Where each act's phrase must be heard. The show ticks every 15 ms from the clock's start: an
// entry begins at a tick that advances, draws its first frame on the next one, and a timed entry
// of d ms advances at the first tick with t >= d, so it lasts ceil(d / 15) * 15 ms; an entry that
// ends itself lasts two ticks. Entry 2 starts the song at its frame, 1035 ms in; on the null
// device the first tick lands in the block just before the playing one and is heard a whole
// buffer after it was rendered, at 1403.186 ms. Each act's phrase must start within 30 ms of the
// act's first frame.
constexpr double kFirstSoundMs = 1403.186;
struct ActStart {
  int order;
  int firstFrameMs;  // on the show's clock; act 1 begins with the first sound
};
const ActStart kActs[] = {{0, 1403},    {4, 31605},   {5, 38490},   {7, 54270},   {9, 68700},   {11, 82770},
                          {12, 90555},  {14, 101625}, {16, 112980}, {18, 120090}, {20, 130230}, {22, 139425},
                          {24, 149670}, {26, 159930}, {27, 167715}, {29, 176505}, {30, 184245}};

std::vector<uint8_t> Compiled() {
  std::string error;
  std::vector<uint8_t> bytes = SoundtrackSong(kSoundtrackScoreDir, error);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

// The programs compile the copy of the score built into them: it must be the source tree's, file
// for file, and give the same song.
TEST(Soundtrack, TheBuiltInScoreIsTheSourceTreesScore) {
  std::vector<ScoreFile> files;
  std::string error;
  ASSERT_TRUE(SoundtrackReadScore(kSoundtrackScoreDir, files, error)) << error;
  const std::vector<ScoreFile>& builtIn = SoundtrackBuiltInScore();
  ASSERT_EQ(builtIn.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(builtIn[i].name, files[i].name);
    EXPECT_TRUE(builtIn[i].text == files[i].text) << files[i].name << " differs from the built-in copy";
  }
  EXPECT_EQ(SoundtrackSong(builtIn, error), Compiled());
}

TEST(Soundtrack, CompilesToTheSameBytesEveryTime) {
  const std::vector<uint8_t> a = Compiled(), b = Compiled();
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

TEST(Soundtrack, LoadsWithTheInstrumentsTheIssueAsksFor) {
  XmSongData data;
  std::string error;
  ASSERT_TRUE(SoundtrackCompile(kSoundtrackScoreDir, data, error)) << error;
  xmfx::PrepareVoices();
  Song* song = xmfx::LoadBytes(XmWrite(data));
  ASSERT_NE(song, nullptr);
  EXPECT_GE(song->channelCount, 8);
  EXPECT_LT(song->restartPosition, song->songLength);
  bool eight = false, sixteen = false, forward = false, pingPong = false, sustainAndLoop = false;
  bool panEnvelope = false, fadeout = false, autoVibrato = false;
  for (const XmInstrumentData& ins : data.instruments) {
    for (const XmSampleData& s : ins.samples) {
      (s.sixteenBit ? sixteen : eight) = true;
      forward |= s.loop == XmLoop::Forward;
      pingPong |= s.loop == XmLoop::PingPong;
    }
    sustainAndLoop |= ins.volumeEnvelope.sustain && ins.volumeEnvelope.loop;
    panEnvelope |= ins.panningEnvelope.on && ins.panningEnvelope.loop;
    fadeout |= ins.fadeout != 0;
    autoVibrato |= ins.vibratoDepth != 0;
  }
  EXPECT_TRUE(eight && sixteen && forward && pingPong);
  EXPECT_TRUE(sustainAndLoop && panEnvelope && fadeout && autoVibrato);
  SongFree(song);
}

// Plays the song tick by tick, counting output frames, until it jumps back to its restart.
TEST(Soundtrack, PhrasesMeetTheActsAndTheSongLoopsAfterThreeMinutesTwenty) {
  xmfx::PrepareVoices();
  Song* song = xmfx::LoadBytes(Compiled());
  ASSERT_NE(song, nullptr);
  SongPlay(song);
  std::vector<double> orderStart(256, -1.0);
  int64_t frames = 0;
  int previous = -1;
  double loopedAt = -1;
  int loopedTo = -1;
  for (int tick = 0; tick < 200000 && loopedAt < 0; ++tick) {
    XmTick(song);
    const int order = song->orderPosition.load();
    if (order < previous) loopedAt = double(frames) / 44100, loopedTo = order;
    if (orderStart[size_t(order)] < 0) orderStart[size_t(order)] = double(frames) / 44100;
    previous = order;
    frames += song->samplesPerTick;
  }
  for (const ActStart& act : kActs)
    EXPECT_NEAR(orderStart[size_t(act.order)], std::max(0.0, (act.firstFrameMs - kFirstSoundMs) / 1000), 0.03)
        << "order " << act.order;
  EXPECT_NEAR(loopedAt, 200.0, 5.0);
  EXPECT_EQ(loopedTo, song->restartPosition);
  SongFree(song);
}

// A score with one mistake fails with the file and line of the mistake.
TEST(Soundtrack, BrokenScoresAreReportedByFileAndLine) {
  const std::string head =
      "channels 2\n"
      "instrument beep\n  sample wave cycle=64\nend\n";
  const std::string song = "song\n  order p\nend\n";
  const struct {
    std::string body, where;
  } cases[] = {
      {"track t 16\n  04 C-4 boop\nend\npattern p 16\n  1 t\nend\n", "score.txt:6"},   // unknown word
      {"track t 16\n  16 C-4 beep\nend\npattern p 16\n  1 t\nend\n", "score.txt:6"},   // row outside
      {"pattern p 16\n  1 00 F06\n  1 00 A01\nend\n", "score.txt:7"},                  // two effects
      {"pattern p 16\n  3 00 C-4 beep\nend\n", "score.txt:6"},                          // no channel 3
      {"instrument x\n  sample wave cycle=100\nend\npattern p 16\nend\n", "score.txt:6"},  // cycle
  };
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vexel_score_test_" + std::to_string(std::random_device{}()));
  for (const auto& c : cases) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "score.txt") << head << c.body << song;
    XmSongData data;
    std::string error;
    EXPECT_FALSE(SoundtrackCompile(dir.string(), data, error)) << c.body;
    EXPECT_EQ(error.rfind(c.where + ":", 0), 0u) << error;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
