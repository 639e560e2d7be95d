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
#include "shell/export/frame_export.h"
#include "shell/headless_show.h"
#include "shell/export/render_export.h"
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
  SoundReset();
  SoundUseThread(false);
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
  SoundReset();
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
    options.frames = {{true, shown.entry, shown.t}};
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

std::string FrameName(uint64_t k) {
  char name[32];
  std::snprintf(name, sizeof name, "frame%06llu.png", static_cast<unsigned long long>(k));
  return name;
}

// Stretches of the same 4.5 s: each frame and sample equals the whole export's at the same
// moment, whether the stretch starts at an entry's beginning, inside it, or ends inside one.
TEST_F(RenderStretch, AStretchKeepsExactlyTheWholeExportsFramesAndSamplesOfItsMoments) {
  ASSERT_EQ(code_, 0);
  const std::vector<int16_t> whole = WavSamples(dir_ / "audio.wav");
  struct Case {
    ShowPoint from, to;
  } cases[] = {
      {{true, 3, 0}, {true, 4, 0}},      // all of entry 3
      {{true, 3, 1234}, {true, 4, 700}}, // from inside entry 3 to inside entry 4
      {{false, 0, 0}, {true, 2, 0}},     // from the start: the black second and entry 2's frame
  };
  for (const Case& c : cases) {
    const fs::path dir = TempDir("part");
    RenderSettings settings;
    settings.out = dir.string();
    settings.from = c.from, settings.to = c.to;
    settings.progress = false;
    RenderReport report;
    ASSERT_EQ(RenderShow(settings, &report), 0);
    ASSERT_GT(report.videoFrames, 0u);
    ASSERT_LE(report.firstFrame + report.videoFrames, RenderStretch::report_.videoFrames);
    if (!c.from.set) {
      EXPECT_EQ(report.firstFrame, 0u);
    }
    for (uint64_t i = 0; i < report.videoFrames; ++i) {
      const std::vector<uint32_t> part = ReadPngRgb(dir / FrameName(i));
      ASSERT_EQ(part.size(), 640u * 480u);
      ASSERT_TRUE(part == ReadPngRgb(dir_ / FrameName(report.firstFrame + i)))
          << "stretch frame " << i << " (whole frame " << report.firstFrame + i << ")";
    }
    EXPECT_FALSE(fs::exists(dir / FrameName(report.videoFrames)));
    // The samples those frames cover: 735 per frame at 60 fps.
    const std::vector<int16_t> sound = WavSamples(dir / "audio.wav");
    const size_t first = size_t(report.firstFrame) * 735 * 2;
    ASSERT_EQ(sound.size(), size_t(report.videoFrames) * 735 * 2);
    ASSERT_LE(first + sound.size(), whole.size());
    EXPECT_TRUE(std::equal(sound.begin(), sound.end(), whole.begin() + std::ptrdiff_t(first)));
  }
}

TEST_F(RenderStretch, LargerSizesAreTheFrameInWholeBlocksWithBlackBars) {
  ASSERT_EQ(code_, 0);
  struct Case {
    uint32_t w, h;
  } cases[] = {{1920, 1440}, {1920, 1080}};
  for (const Case& c : cases) {
    const fs::path dir = TempDir("size");
    RenderSettings settings;
    settings.out = dir.string();
    settings.width = c.w, settings.height = c.h;
    settings.to = {true, 3, 200};  // the black second, entry 2 and the start of the first panorama
    settings.progress = false;
    RenderReport report;
    ASSERT_EQ(RenderShow(settings, &report), 0);
    ASSERT_GT(report.videoFrames, 60u);
    for (uint64_t k = 0; k < report.videoFrames; k += c.h == 1440 ? 1 : 20) {
      const std::vector<uint32_t> big = ReadPngRgb(dir / FrameName(k)), small = ReadPngRgb(dir_ / FrameName(k));
      ASSERT_EQ(big.size(), size_t(c.w) * c.h) << FrameName(k);
      ASSERT_EQ(small.size(), 640u * 480u);
      if (c.h == 1440) {
        // Each source pixel a 3x3 block, nothing blended.
        for (uint32_t y = 0; y < c.h; ++y) {
          for (uint32_t x = 0; x < c.w; ++x)
            ASSERT_EQ(big[size_t(y) * c.w + x], small[size_t(y / 3) * 640 + x / 3]) << FrameName(k) << " " << x << "," << y;
        }
      } else {
        // 1440x1080 in the middle; the bars left and right stay black.
        for (uint32_t y = 0; y < c.h; ++y)
          for (uint32_t x : {0u, 239u, 1680u, 1919u}) ASSERT_EQ(big[size_t(y) * c.w + x], 0u) << x << "," << y;
      }
    }
  }
}

// The video's colours are the frames' colours: the export converts to YUV itself, and a wrong
// matrix or range would shift every pixel by far more than compression does.
TEST_F(RenderStretch, VideoFramesDecodeToTheColoursOfThePngFrames) {
  ASSERT_EQ(code_, 0);
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
  const std::vector<uint32_t> png = ReadPngRgb(dir_ / FrameName(150));  // the first panorama growing
  ASSERT_EQ(png.size(), 640u * 480u);
  for (const char* name : {"colours.mp4", "colours444.mkv"}) {
    const fs::path dir = TempDir("colours");
    RenderSettings settings;
    settings.out = (dir / name).string();
    settings.to = {true, 4, 0};
    settings.chroma444 = std::string(name).find("444") != std::string::npos;
    settings.progress = false;
    ASSERT_EQ(RenderShow(settings, nullptr), 0) << name;
    const fs::path raw = dir / "frame.rgb";
    const std::string decode = "ffmpeg -v error -y -i " + settings.out +
                               " -vf 'select=eq(n\\,150)' -frames:v 1 -pix_fmt rgb24 -f rawvideo " + raw.string();
    ASSERT_EQ(std::system(decode.c_str()), 0) << decode;
    const std::vector<uint8_t> rgb = ReadFile(raw);
    ASSERT_EQ(rgb.size(), 640u * 480u * 3) << name;
    double sum = 0;
    for (size_t i = 0; i < png.size(); ++i)
      for (int c = 0; c < 3; ++c) sum += std::abs(int(png[i] >> (16 - 8 * c) & 255) - int(rgb[3 * i + size_t(c)]));
    EXPECT_LT(sum / (png.size() * 3.0), 2.0) << name;
  }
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

// A picture that will not decode stops the show with its box partway through: the recording
// is cut short, and the export must say so and fail rather than report what it wrote.
TEST(RenderExport, AShowStoppedByAnErrorBoxFailsTheExport) {
  const fs::path data = TempDir("damaged_picture");
  fs::copy_file(fs::path(GeneratedDataDir()) / "kwo.xm", data / "kwo.xm");
  std::vector<uint8_t> archive = ReadFile(fs::path(GeneratedDataDir()) / "kwo.dat");
  ASSERT_GE(archive.size(), 4u + 4u * 13);
  auto u32 = [&](size_t at) {
    return uint32_t(archive[at]) | uint32_t(archive[at + 1]) << 8 | uint32_t(archive[at + 2]) << 16 |
           uint32_t(archive[at + 3]) << 24;
  };
  // Picture 12 opens the collage act, well after the show has started. Its header now claims
  // 65536 x 65536 pixels (a PCX from 0,0 to 65535,65535), which the display refuses; the
  // table, and so the archive check before the first frame, is untouched.
  const size_t count = u32(0), at = 4 + 4 * count + u32(4 + 4 * 11);
  ASSERT_LT(at + 12, archive.size());
  for (size_t i = 4; i < 8; ++i) archive[at + i] = 0x00;
  for (size_t i = 8; i < 12; ++i) archive[at + i] = 0xFF;
  std::ofstream(data / "kwo.dat", std::ios::binary).write(reinterpret_cast<const char*>(archive.data()),
                                                         std::streamsize(archive.size()));
  DataDirectory = data.string();

  RenderSettings settings;
  settings.progress = false;
  RenderReport report;
  testing::internal::CaptureStderr();
  const int code = RenderShow(settings, &report);
  const std::string err = testing::internal::GetCapturedStderr();
  DataDirectory = GeneratedDataDir();
  EXPECT_EQ(code, 1);
  EXPECT_GT(report.videoFrames, 0u);  // it had started
  EXPECT_NE(err.find("the show stopped"), std::string::npos) << err;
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

  // Full colour resolution: H.264 High 4:4:4 in mp4, VP9 profile 1 in webm.
  for (const char* name : {"full.mp4", "full.webm"}) {
    RenderSettings full = settings;
    full.out = (dir / name).string();
    full.chroma444 = true;
    full.stopAtMs = 500;
    ASSERT_EQ(RenderShow(full, &report), 0) << name;
    const std::string s = Output("ffprobe -v error -show_entries stream=codec_name,profile,pix_fmt -of csv=p=0 " + full.out);
    EXPECT_NE(s.find(std::string(name) == "full.mp4" ? "h264,High 4:4:4 Predictive,yuv444p" : "vp9,Profile 1,yuv444p"),
              std::string::npos)
        << s;
  }

  // A stretch at 1920x1080: ffmpeg gets the sound of the first frames before it reads on (it
  // would wait for it with the frames filling its pipe), and enlarges the frames between bars.
  {
    RenderSettings part = settings;
    part.out = (dir / "part.mp4").string();
    part.from = {true, 3, 500}, part.to = {true, 4, 0};
    part.width = 1920, part.height = 1080;
    part.stopAtMs = 0;
    ASSERT_EQ(RenderShow(part, &report), 0);
    const std::string s = Output(probe + part.out) + Output("ffprobe -v error -show_entries stream=width,height -of csv=p=0 " + part.out);
    EXPECT_NE(s.find("h264,yuv420p,25/1," + std::to_string(report.videoFrames)), std::string::npos) << s;
    EXPECT_NE(s.find("1920,1080"), std::string::npos) << s;
  }

  // Ctrl-C during a whole-show export, once ffmpeg has begun writing (a fixed delay came before
  // the first frame on a busy machine): the file so far is finished and playable.
  settings.out = (dir / "interrupted.mp4").string();
  settings.stopAtMs = 0;
  std::thread interrupter([out = settings.out] {
    for (int i = 0; i < 600; ++i) {
      std::error_code ec;
      if (fs::file_size(out, ec) > 0 && !ec) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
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
