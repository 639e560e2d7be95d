// test_render_export.cpp — the video export: its sound against an offline render of the song,
// its frames against single-frame exports, its length against the show's, and ffmpeg.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "assets/archive.h"
#include "music/sound.h"
#include "platform/headless/headless.h"
#include "platform/wave.h"
#include "shell/frame_export.h"
#include "shell/headless_show.h"
#include "shell/render_export.h"
#include "shell/sequencer.h"
#include "show/music_hookup.h"
#include "tests/support/scene_harness.h"

namespace fs = std::filesystem;

namespace {

// Scratch space of this process (CTest runs the tests of this file in parallel processes),
// removed when the process ends its tests.
fs::path ScratchRoot() {
  static const fs::path root = fs::path(VEXEL_BINARY_DIR) / "test_render_export" / std::to_string(getpid());
  return root;
}
class RemoveScratch : public ::testing::Environment {
 public:
  void TearDown() override { fs::remove_all(ScratchRoot()); }
};
[[maybe_unused]] ::testing::Environment* const ScratchCleaner = ::testing::AddGlobalTestEnvironment(new RemoveScratch);

fs::path TempDir(const std::string& name) {
  const fs::path dir = ScratchRoot() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The 16-bit samples of a WAV written by the export or the null device (44-byte header).
std::vector<int16_t> WavSamples(const fs::path& path) {
  const std::vector<uint8_t> bytes = ReadFile(path);
  EXPECT_GE(bytes.size(), 44u) << path;
  if (bytes.size() < 44) return {};
  uint32_t declared = 0;
  for (int i = 0; i < 4; ++i) declared |= uint32_t(bytes[40 + i]) << (8 * i);
  EXPECT_EQ(declared, bytes.size() - 44) << "data length in the header of " << path;
  std::vector<int16_t> samples((bytes.size() - 44) / 2);
  std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
  return samples;
}

std::vector<uint32_t> ReadPngRgb(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  std::vector<uint32_t> pixels(rgb.size() / 3);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  return pixels;
}

// What a plain headless run of the show presents: the moment after set-up, entry and scene
// time of every frame, up to untilMs (0: all), and when the show ended.
struct Presented {
  uint32_t at, entry, t;
};
struct ShowRecord {
  std::vector<Presented> frames;
  uint32_t endMs = 0;
};
ShowRecord RecordShow(uint32_t untilMs) {
  DataDirectory = GeneratedDataDir();
  HeadlessBackend backend(0x12345678u);
  ShowRecord record;
  bool started = false;
  uint32_t setup = 0;
  HeadlessShowOptions options;
  options.onFrame = [&](const Surface&) {
    if (!started) {
      // The first tick comes at once: entry 0's start is set-up.
      EXPECT_EQ(backend.Now(), Show.SceneStartMs);
      setup = Show.SceneStartMs, started = true;
    }
    const uint32_t at = backend.Now() - setup;
    record.frames.push_back({at, Show.TimelineIndex, Show.SceneElapsedMs});
    return untilMs == 0 || at < untilMs;
  };
  RunHeadlessShow(backend, options);
  record.endMs = backend.Now() - setup;
  return record;
}

uint32_t OfflineClock = 0;
uint32_t OfflineNow() { return OfflineClock; }

// The song alone, on the wave device's own terms: sound opened at 0 ms, the song started at
// songStartMs, every block rendered as soon as the device has left it, the device's capture
// taken until endMs.
std::vector<int16_t> OfflineRender(uint32_t songStartMs, uint32_t endMs, const fs::path& wav) {
  MusicInstallFileRoutines();
  WaveUseNullDevice();
  WaveNullSetClock(OfflineNow);
  WaveNullCaptureTo(wav.c_str());
  SoundUseThread(false);
  SoundResetBlockPosition();
  OfflineClock = 0;
  EXPECT_TRUE(SoundInit(ShowSoundRate, 0));
  struct Song* song = SongLoad((GeneratedDataDir() + "/kwo.xm").c_str(), nullptr);
  EXPECT_NE(song, nullptr);
  for (uint32_t ms = 0; ms <= endMs; ++ms) {
    OfflineClock = ms;
    SoundPump();
    if (ms == songStartMs && song) SongPlay(song);
  }
  if (song) SongFree(song);
  SoundClose();
  SoundUseThread(true);
  WaveNullCaptureTo(nullptr);
  WaveNullSetClock(nullptr);
  return WavSamples(wav);
}

// One short export shared by the sound and picture checks: the first 4.5 s at 60 fps.
class RenderStretch : public ::testing::Test {
 protected:
  static constexpr uint32_t StopMs = 4500;
  static void SetUpTestSuite() {
    DataDirectory = GeneratedDataDir();
    dir_ = TempDir("stretch");
    RenderSettings settings;
    settings.out = dir_.string();
    settings.fps = 60;
    settings.stopAtMs = StopMs;
    settings.progress = false;
    code_ = RenderShow(settings, &report_);
  }
  static fs::path dir_;
  static RenderReport report_;
  static int code_;
};
fs::path RenderStretch::dir_;
RenderReport RenderStretch::report_;
int RenderStretch::code_ = -1;

TEST_F(RenderStretch, SoundEqualsTheSongRenderedOfflineFromTheSameMomentWithTheDeviceLatency) {
  ASSERT_EQ(code_, 0);
  // The moment entry 2 starts the song, seen by a plain run of the show.
  const ShowRecord plain = RecordShow(1500);
  uint32_t songStart = 0;
  for (const Presented& p : plain.frames)
    if (p.entry == 2) songStart = p.at;
  ASSERT_GT(songStart, 1000u);
  EXPECT_EQ(report_.songStartMs, songStart);

  const std::vector<int16_t> exported = WavSamples(dir_ / "audio.wav");
  ASSERT_GE(report_.lengthMs, StopMs);
  EXPECT_EQ(exported.size(), size_t(report_.lengthMs) * 44100 / 1000 * 2);
  EXPECT_EQ(report_.audioFrames * 2, exported.size());
  const std::vector<int16_t> offline =
      OfflineRender(songStart, report_.lengthMs, TempDir("offline") / "song.wav");
  ASSERT_EQ(exported.size(), offline.size());
  size_t firstDifference = exported.size();
  for (size_t i = 0; i < exported.size() && firstDifference == exported.size(); ++i)
    if (exported[i] != offline[i]) firstDifference = i;
  EXPECT_EQ(firstDifference, exported.size()) << "first differing sample at frame " << firstDifference / 2;

  // Nothing is heard until a buffer (0.4 s) after the song's first block, and then the song is.
  size_t firstSound = 0;
  while (firstSound < exported.size() && exported[firstSound] == 0) ++firstSound;
  const size_t songFrame = size_t(songStart) * 44100 / 1000;
  EXPECT_GE(firstSound / 2, songFrame + 17680 - 884);
  EXPECT_LT(firstSound / 2, songFrame + 17680 + 884 + 44100) << "the song should be heard within a second";
}

TEST_F(RenderStretch, FramesEqualSingleFrameExportsOfWhatTheScreenShowsAtTheirMoments) {
  ASSERT_EQ(code_, 0);
  const uint32_t fps = 60;
  const uint64_t expected = (uint64_t(report_.lengthMs) * fps + 999) / 1000;
  EXPECT_EQ(report_.videoFrames, expected);
  EXPECT_TRUE(fs::exists(dir_ / "frame000000.png"));
  char last[32];
  std::snprintf(last, sizeof last, "frame%06llu.png", static_cast<unsigned long long>(expected - 1));
  EXPECT_TRUE(fs::exists(dir_ / last));
  std::snprintf(last, sizeof last, "frame%06llu.png", static_cast<unsigned long long>(expected));
  EXPECT_FALSE(fs::exists(dir_ / last));

  const ShowRecord plain = RecordShow(StopMs);
  // Frames spread over the stretch, plus every frame whose moment falls in a tick that
  // changed entries and so presented nothing: it still shows the entry before.
  std::vector<uint64_t> picks = {0, 1, 100, 130, 160, 190, 220, 250};
  for (uint64_t k = 1; k < expected; ++k) {
    const uint32_t m = uint32_t(k * 1000 / fps);
    size_t i = 0;
    while (i + 1 < plain.frames.size() && plain.frames[i + 1].at <= m) ++i;
    if (i + 1 < plain.frames.size() && plain.frames[i + 1].at - plain.frames[i].at > 15 && m - plain.frames[i].at >= 15)
      picks.push_back(k);
  }
  ASSERT_GT(picks.size(), 8u) << "the stretch should cross entry changes";
  std::vector<uint32_t> seenEntries;
  for (uint64_t k : picks) {
    if (k >= expected) continue;
    const uint32_t m = uint32_t(k * 1000 / fps);
    size_t i = 0;
    while (i + 1 < plain.frames.size() && plain.frames[i + 1].at <= m) ++i;
    const Presented& shown = plain.frames[i];
    seenEntries.push_back(shown.entry);
    Options options;
    options.frameEntry = shown.entry;
    options.frameMs = shown.t;
    options.out = (TempDir("single") / "frame.png").string();
    ASSERT_EQ(ExportFrame(options), 0);
    char name[32];
    std::snprintf(name, sizeof name, "frame%06llu.png", static_cast<unsigned long long>(k));
    const std::vector<uint32_t> exported = ReadPngRgb(dir_ / name), single = ReadPngRgb(options.out);
    ASSERT_EQ(exported.size(), 640u * 480u) << name;
    EXPECT_TRUE(exported == single) << name << " differs from entry " << shown.entry << " at t=" << shown.t;
  }
  // The picks cover the black start, the song's start and the first pictures.
  EXPECT_NE(std::find(seenEntries.begin(), seenEntries.end(), 0u), seenEntries.end());
  EXPECT_NE(std::find(seenEntries.begin(), seenEntries.end(), 3u), seenEntries.end());
}

TEST(RenderExport, WholeShowAt60FpsLastsAsLongAsTheShowInFramesAndSound) {
  DataDirectory = GeneratedDataDir();
  const ShowRecord plain = RecordShow(0);
  // The timed entries add up to 195 275 ms; each entry change and self-ending step costs ticks.
  EXPECT_GE(plain.endMs, 195275u);
  EXPECT_LE(plain.endMs, 195275u + 108u * 30u);

  RenderSettings settings;  // no OUT: count what would be written
  settings.progress = false;
  RenderReport report;
  ASSERT_EQ(RenderShow(settings, &report), 0);
  EXPECT_FALSE(report.interrupted);
  EXPECT_EQ(report.lengthMs, plain.endMs);
  // Every frame whose moment lies before the end, and the sound up to the end.
  uint64_t frames = 0;
  while (frames * 1000 / 60 < plain.endMs) ++frames;
  EXPECT_EQ(report.videoFrames, frames);
  EXPECT_EQ(report.audioFrames, uint64_t(plain.endMs) * 44100 / 1000);
}

bool HaveProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

TEST(RenderExport, VideoTargetWithoutFfmpegFailsWithAMessageAndWritesNothing) {
  DataDirectory = GeneratedDataDir();
  const fs::path out = TempDir("noffmpeg") / "show.mp4";
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (TempDir("emptybin")).c_str(), 1);
  RenderSettings settings;
  settings.out = out.string();
  settings.progress = false;
  testing::internal::CaptureStderr();
  const int code = RenderShow(settings);
  const std::string message = testing::internal::GetCapturedStderr();
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(code, 1);
  EXPECT_NE(message.find("needs ffmpeg"), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(out));
}

TEST(RenderExport, Mp4HasH264AndAacAtTheFrameRateAndCtrlCLeavesAPlayableFile) {
  if (!HaveProgram("ffmpeg") || !HaveProgram("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  DataDirectory = GeneratedDataDir();
  const fs::path dir = TempDir("mp4");
  RenderSettings settings;
  settings.out = (dir / "stretch.mp4").string();
  settings.fps = 25;
  settings.stopAtMs = 2000;
  settings.progress = false;
  RenderReport report;
  ASSERT_EQ(RenderShow(settings, &report), 0);
  const std::string probe = "ffprobe -v error -count_frames -show_entries stream=codec_name,pix_fmt,r_frame_rate,"
                            "nb_read_frames -of csv=p=0 ";
  const std::string streams = Output(probe + settings.out);
  EXPECT_NE(streams.find("h264,yuv420p,25/1," + std::to_string(report.videoFrames)), std::string::npos) << streams;
  EXPECT_NE(streams.find("aac"), std::string::npos) << streams;

  // Ctrl-C a second into a whole-show export: the file so far is finished and playable.
  settings.out = (dir / "interrupted.mp4").string();
  settings.stopAtMs = 0;
  std::thread interrupter([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(getpid(), SIGINT);
  });
  const int code = RenderShow(settings, &report);
  interrupter.join();
  EXPECT_EQ(code, 130);
  EXPECT_TRUE(report.interrupted);
  EXPECT_GT(report.videoFrames, 0u);
  EXPECT_LT(report.lengthMs, 190000u);
  const std::string partial = Output(probe + settings.out);
  EXPECT_NE(partial.find("h264,yuv420p,25/1," + std::to_string(report.videoFrames)), std::string::npos) << partial;
  EXPECT_NE(partial.find("aac"), std::string::npos) << partial;
}

}  // namespace
