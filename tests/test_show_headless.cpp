// test_show_headless.cpp — the whole show once, headless on a virtual clock that wraps
// around during the run, and the export of a single frame by entry and time.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "assets/archive.h"
#include "assets/decoders.h"
#include "music/sound.h"
#include "platform/headless/headless.h"
#include "scenes/scene.h"
#include "shell/export/frame_export.h"
#include "shell/headless_show.h"
#include "shell/options.h"
#include "shell/sequencer.h"
#include "show/display.h"
#include "show/music_hookup.h"
#include "tests/support/scene_harness.h"

namespace {

// Frames a timeline entry shows on a clock that ticks every 15 ms: a step that ends itself
// shows one; a timed entry is first called 15 ms after it began and last before d.
uint32_t FramesOf(int entry) {
  const int32_t d = Timeline[entry].DurationMs;
  return d == SelfEnding ? 1u : uint32_t(d - 1) / 15u;
}

TEST(HeadlessShow, PlaysEveryEntryInOrderAndEndsThroughTheTerminator) {
  DataDirectory = GeneratedDataDir();
  HeadlessBackend backend(0xFFFFF000u);  // wraps 4 s into the show
  std::vector<uint32_t> frames(TimelineLength, 0), firstT(TimelineLength, 0), lastT(TimelineLength, 0);
  std::vector<uint32_t> visits;  // entries in the order they showed frames
  bool songStartedAtEntry2 = false, songSilentBefore = true, archiveFreedBy107 = false;
  // The last frame of each entry, to compare the frame of the step after it with.
  std::vector<uint32_t> previous;
  std::vector<uint32_t> stepsThatDrew, blackFrameEntries;
  std::optional<uint32_t> setUpAt;  // entry 0 starts at set-up
  HeadlessShowOptions options;
  options.onFrame = [&](const Surface& frame) {
    EXPECT_EQ(frame.width, 640u);
    if (!setUpAt) setUpAt = Show.SceneStartMs;
    const uint32_t e = Show.TimelineIndex;
    if (visits.empty() || visits.back() != e) visits.push_back(e);
    if (frames[e]++ == 0) firstT[e] = Show.SceneElapsedMs;
    lastT[e] = Show.SceneElapsedMs;
    if (e < 2 && Show.Soundtrack && Show.Soundtrack->playing) songSilentBefore = false;
    if (e == 2) songStartedAtEntry2 = Show.Soundtrack && Show.Soundtrack->playing;
    if (e == 106 && !Show.AssetArchive) ADD_FAILURE() << "the archive went before entry 107";
    if (e == 107) archiveFreedBy107 = Show.AssetArchive == nullptr;

    const bool self = Timeline[e].DurationMs == SelfEnding;
    if (!self && Show.SceneElapsedMs + 15 < uint32_t(Timeline[e].DurationMs)) return true;  // not a last frame
    std::vector<uint32_t> pixels(size_t(640) * 480);
    for (uint32_t y = 0; y < 480; ++y)
      std::copy_n(SurfaceRow(&frame, y), 640, pixels.begin() + std::ptrdiff_t(y) * 640);
    // Set-up and tear-down steps (and entries 2 and 107) draw nothing: their frame is the
    // one before. Entry 0 clears the screen.
    if (self && e > 0 && pixels != previous) stepsThatDrew.push_back(e);
    if ((e == 0 || e == 2) && std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) == 0; }))
      blackFrameEntries.push_back(e);
    previous = std::move(pixels);
    return true;
  };
  const int code = RunHeadlessShow(backend, options);
  DataDirectory.clear();

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(backend.errors.empty()) << backend.errors.front();
  std::vector<uint32_t> all(108);
  for (uint32_t i = 0; i < 108; ++i) all[i] = i;
  EXPECT_EQ(visits, all);
  uint32_t total = 0;
  for (int e = 0; e < 108; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(frames[e], FramesOf(e));
    if (Timeline[e].DurationMs != SelfEnding) {
      EXPECT_EQ(firstT[e], 15u);
      EXPECT_EQ(lastT[e], 15u * FramesOf(e));
    }
    total += FramesOf(e);
  }
  EXPECT_EQ(Show.FrameCount, total);
  EXPECT_EQ(Show.TimelineIndex, 108u);  // the terminator closed the window
  // The sequencer foresees its own course: the terminator came when it said it would.
  ASSERT_TRUE(setUpAt.has_value());
  EXPECT_EQ(Show.SceneStartMs - *setUpAt, SequencerShowLengthMs());
  EXPECT_EQ(frames[108], 0u);
  EXPECT_EQ(stepsThatDrew, std::vector<uint32_t>{});
  EXPECT_EQ(blackFrameEntries, (std::vector<uint32_t>{0, 2}));
  EXPECT_TRUE(archiveFreedBy107);
  EXPECT_TRUE(songSilentBefore);
  EXPECT_TRUE(songStartedAtEntry2);
  EXPECT_FALSE(backend.windowOpen);
  EXPECT_EQ(Show.Soundtrack, nullptr);
  EXPECT_EQ(Show.AssetArchive, nullptr);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

TEST(HeadlessShow, FrameExportWritesTheFirstFrameOfTheEntryAtOrAfterTheTime) {
  const std::string png = (std::filesystem::temp_directory_path() /
                           ("vexel_frame_" + std::to_string(::getpid()) + ".png")).string();
  const char* argv[] = {"vexel", "--frame", "9:700", "--out", png.c_str()};
  Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions(5, const_cast<char**>(argv), &options, &error)) << error;
  ASSERT_EQ(options.mode, Options::Mode::Frame);
  ASSERT_EQ(options.frames.size(), 1u);
  EXPECT_EQ(options.frames[0].entry, 9u);
  EXPECT_EQ(options.frames[0].ms, 700u);

  DataDirectory = GeneratedDataDir();
  testing::internal::CaptureStdout();
  const int code = ExportFrame(options);
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(code, 0);
  uint32_t frame = 0;
  for (int e = 0; e < 9; ++e) frame += FramesOf(e);
  frame += 47;  // t = 15, 30, ... 705
  EXPECT_EQ(printed, "entry=9 t=705 frame=" + std::to_string(frame) + "\n");

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 480u);
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  std::filesystem::remove(png);

  // Picture 11, decoded here from the same archive, at 234, 102 on black.
  std::vector<uint8_t> file = ReadFile(GeneratedDataDir() + "/kwo.dat");
  ASSERT_FALSE(file.empty());
  MemStream archive{int32_t(file.size()), 0, file.data()};
  DisplayDevice* device = nullptr;
  ASSERT_EQ(DisplayDeviceCreate(&device), DD_OK);
  Surface* picture = LoadPcxPicture(device, &archive, 11, nullptr);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->width, 171u);
  ASSERT_EQ(picture->height, 276u);
  int mismatches = 0, lit = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint8_t* p = &rgb[(size_t(y) * 640 + size_t(x)) * 3];
      const uint32_t got = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      const bool inside = x >= 234 && x < 234 + 171 && y >= 102 && y < 102 + 276;
      const uint32_t want = inside ? SurfaceRow(picture, uint32_t(y - 102))[x - 234] & 0xFFFFFF : 0;
      mismatches += got != want;
      lit += got != 0;
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(lit, 171 * 276 / 4);  // the picture is not itself black
  DisplayDeviceRelease(device);

  // A time the entry never reaches (its last frame is at t = 990): no such frame, status 2.
  options.frames = {{true, 1, 1000}};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(ExportFrame(options), 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("entry 1 "), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(png));

  // Several moments in one run, out of order and one of them never shown: each found frame is
  // written beside FILE.png with its moment in the name, its line printed in the order asked.
  const std::string many = "9:700,1:1000,3:0";
  const char* argv2[] = {"vexel", "--frame", many.c_str(), "--out", png.c_str()};
  Options several;
  ASSERT_TRUE(ParseOptions(5, const_cast<char**>(argv2), &several, &error)) << error;
  ASSERT_EQ(several.frames.size(), 3u);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(ExportFrame(several), 2);
  const std::string lines = testing::internal::GetCapturedStdout();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("entry 1 "), std::string::npos);
  EXPECT_EQ(lines.rfind("entry=9 t=705 frame=" + std::to_string(frame) + "\nentry=3 t=", 0), 0u) << lines;
  const std::string nine = FramePath(png, 9, 700), three = FramePath(png, 3, 0);
  EXPECT_EQ(nine.substr(nine.size() - 10), "-9-700.png");
  EXPECT_TRUE(std::filesystem::exists(three));
  EXPECT_FALSE(std::filesystem::exists(FramePath(png, 1, 1000)));
  EXPECT_EQ(ReadFile(nine).empty(), false);
  std::filesystem::remove(nine), std::filesystem::remove(three);
  const char* bad[] = {"vexel", "--frame", "9:700,", "--out", png.c_str()};
  Options rejected;
  EXPECT_FALSE(ParseOptions(5, const_cast<char**>(bad), &rejected, &error));
  DataDirectory.clear();
}

}  // namespace
