// test_faults.cpp — the whole show meeting trouble on the headless backend: a picture that
// cannot get a surface in the middle of an act's set-up, the display lost in full screen, a
// sound device that will not open (and the null device --silent picks), Escape in a set-up
// step, the window closed as the show reaches its end, and data files missing or unreadable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "assets/archive.h"
#include "music/sound.h"
#include "platform/headless/headless.h"
#include "platform/wave.h"
#include "scenes/scene.h"
#include "shell/display_setup.h"
#include "shell/entry.h"
#include "shell/headless_show.h"
#include "shell/options.h"
#include "shell/sequencer.h"
#include "shell/show_run.h"
#include "show/display.h"
#include "show/music_hookup.h"
#include "tests/support/scene_harness.h"
#include "tests/support/shell_expect.h"

namespace fs = std::filesystem;

namespace {

// What a show run did, seen from its frames.
struct ShowRun {
  int code = -1;
  uint64_t presents = 0;
  uint32_t lastEntry = 0;  // the entry of the last presented frame
  std::vector<std::string> errors;
};

class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vexel_faults_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    for (const char* name : {"kwo.dat", "kwo.xm"}) fs::copy_file(fs::path(GeneratedDataDir()) / name, dir / name);
    DataDirectory = dir.string();
  }
  void TearDown() override {
    DataDirectory.clear();
    fs::remove_all(dir);
  }

  // The show from the dialog on; `onFrame` may stop it by returning false.
  ShowRun RunShow(HeadlessBackend& backend, bool fullscreen, std::function<bool(const Surface&)> onFrame = nullptr) {
    ShowRun run;
    HeadlessShowOptions options;
    options.fullscreen = fullscreen;
    options.onFrame = [&](const Surface& frame) {
      ++run.presents;
      run.lastEntry = Show.TimelineIndex;
      return onFrame ? onFrame(frame) : true;
    };
    run.code = RunHeadlessShow(backend, options);
    run.errors = backend.errors;
    return run;
  }

  // Everything the show set up is gone again, the sound output and the pictures too.
  void ExpectAllUndone(const HeadlessBackend& backend) {
    ExpectDisplayShutDown(backend);
    EXPECT_EQ(SoundPlayer().waveBuffer, nullptr);
    EXPECT_EQ(Show.AssetArchive, nullptr);
    for (Surface* p : Show.Pictures) EXPECT_EQ(p, nullptr);
  }

  fs::path dir;
};

TEST_F(Faults, ASurfaceRefusedInTheMiddleOfAnActsSetUpShowsOneBoxAndEndsTheShow) {
  // Windowed set-up makes 3 surfaces and entry 2 the first act's 12 pictures; entry 11 then
  // decodes pictures 12, 13, 14 ...: the third of them is refused. In full screen the primary's
  // chain counts once (its first try in video memory succeeds here).
  for (const bool fullscreen : {false, true}) {
    SCOPED_TRACE(fullscreen ? "full screen" : "window");
    HeadlessBackend backend(0xFFFFF000u);
    backend.faults.failSurfaceNumber = (fullscreen ? 2 : 3) + 12 + 3;
    uint32_t failedAt = 0;
    uint64_t presentsAtFailure = 0;
    backend.onIdle = [&](HeadlessBackend& b) {
      if (!failedAt && !b.errors.empty()) failedAt = Show.TimelineIndex, presentsAtFailure = b.presentCount;
    };
    const ShowRun run = RunShow(backend, fullscreen);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.errors, std::vector<std::string>{"Zorvek !: Memory sucked out by evil grobbles !"});
    EXPECT_EQ(Show.TimelineIndex, 11u);
    EXPECT_EQ(run.lastEntry, 10u);  // entry 10's; the failed step's own frame finds no display
    EXPECT_EQ(failedAt, 0u);       // the show ended before waiting again
    ExpectAllUndone(backend);
  }
}

TEST_F(Faults, ADisplayLostInFullScreenComesBackAtTheFirstFrameAfterTheFocus) {
  HeadlessBackend backend(0);
  enum { Playing, Away, Back } phase = Playing;
  uint32_t awayAt = 0;
  uint64_t presentsWhenAway = 0, presentsAway = 0;
  std::vector<uint32_t> firstFrameBack;
  backend.onIdle = [&](HeadlessBackend& b) {
    if (phase == Playing && Show.TimelineIndex == 4 && Show.SceneElapsedMs > 1000) {
      // Another program takes the screen: the surfaces are lost, the show stops ticking.
      phase = Away, awayAt = b.Now(), presentsWhenAway = b.presentCount;
      b.loseDisplayOnce = true;
      PostMessage(Show.MainWindow, WM_ACTIVATEAPP, 0, 0);
    } else if (phase == Away && b.Now() - awayAt >= 500) {
      presentsAway = b.presentCount - presentsWhenAway;
      phase = Back;
      PostMessage(Show.MainWindow, WM_ACTIVATEAPP, 1, 0);
    }
  };
  const ShowRun run = RunShow(backend, true, [&](const Surface& frame) {
    if (phase != Back) return true;
    for (uint32_t y = 0; y < frame.height; ++y)
      firstFrameBack.insert(firstFrameBack.end(), SurfaceRow(&frame, y), SurfaceRow(&frame, y) + frame.width);
    return false;  // one frame after the return is enough
  });
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.errors.empty());
  ASSERT_EQ(phase, Back);
  EXPECT_EQ(presentsAway, 0u);
  // The flip that found the display lost restored both surfaces and showed this frame.
  ASSERT_FALSE(firstFrameBack.empty());
  EXPECT_EQ(backend.frame, firstFrameBack);
  EXPECT_FALSE(backend.loseDisplayOnce);  // taken by that flip
  EXPECT_EQ(run.lastEntry, 4u);
  ExpectAllUndone(backend);
}

// A sound device that another program holds: it refuses to open at any rate.
class BusyDevice : public WaveDevice {
 public:
  bool Open(int) override { return ++opens, false; }
  void PlayLoop(const int16_t*, uint32_t) override { ADD_FAILURE() << "played on a device that never opened"; }
  uint64_t BytesPlayed() override { return 0; }
  void Stop() override {}
  void Close() override {}
  int opens = 0;
};

TEST_F(Faults, ABusySoundDeviceEndsSetUpWithItsBoxAndSilentPlaysWithoutIt) {
  BusyDevice busy;
  for (const bool fullscreen : {false, true}) {
    SCOPED_TRACE(fullscreen ? "full screen" : "window");
    busy.opens = 0;
    HeadlessBackend backend(0);
    // The headless run puts the null device in place; here the device the user's sound card
    // gives is what matters, so the show is started on it, without the dialog.
    ShowSettings settings;
    settings.dialog = false;
    settings.fullscreen = fullscreen;
    settings.dataDir = DataDirectory;
    StartShow(backend, &busy, settings);
    EXPECT_EQ(busy.opens, 1);
    EXPECT_EQ(backend.errors, std::vector<std::string>{"Zorvek !: module audio channel not free"});
    Message m;
    int quits = 0;
    while (PeekMessage(&m))
      if (!GetMessage(&m)) ++quits;
      else DispatchMessage(m);
    EXPECT_GE(quits, 1);
    ExpectAllUndone(backend);
    EndShow();
  }

  // --silent: the null device instead, with the same timing: the song moves on with the clock
  // although nothing is heard.
  Options options;
  std::string error;
  const char* argv[] = {"vexel", "--silent", "--window"};
  ASSERT_TRUE(ParseOptions(3, const_cast<char**>(argv), &options, &error)) << error;
  EXPECT_TRUE(options.silent);
  HeadlessBackend backend(0);
  int32_t orderAt20s = -1;
  const ShowRun run = RunShow(backend, false, [&](const Surface&) {
    if (backend.Now() < 20000) return true;
    orderAt20s = SongGetOrder(Show.Soundtrack);
    return false;
  });
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.errors.empty());
  EXPECT_EQ(busy.opens, 1);  // not asked again: the null device was chosen instead
  EXPECT_GT(orderAt20s, 0);
  ExpectAllUndone(backend);
}

TEST_F(Faults, EscapeDuringASetUpStepEndsTheShowAfterTheStep) {
  // Entry 0 loads the archive, 2 the first act, 11 the collage: Escape pressed while each runs
  // is seen once its tick is over.
  for (const uint32_t step : {0u, 2u, 11u}) {
    SCOPED_TRACE(step);
    HeadlessBackend backend(0);
    bool pressed = false;
    uint32_t picturesLoaded = 0;
    const ShowRun run = RunShow(backend, false, [&](const Surface&) {
      if (Show.TimelineIndex == step && !pressed) {
        pressed = true;
        for (Surface* p : Show.Pictures) picturesLoaded += p != nullptr;
        PostMessage(Show.MainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
      }
      return true;
    });
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.errors.empty());
    EXPECT_TRUE(pressed);
    EXPECT_EQ(run.lastEntry, step);  // no frame after the step's own
    EXPECT_EQ(picturesLoaded, step == 0 ? 0u : step == 2 ? 12u : 9u);  // the whole step ran
    ExpectAllUndone(backend);
  }
}

TEST_F(Faults, TheWindowClosedAsTheShowReachesItsEndClosesOnce) {
  // The close box is clicked just before or just after the tick that reaches the terminator:
  // its close request and the terminator's are both queued.
  for (const bool userFirst : {true, false}) {
    SCOPED_TRACE(userFirst ? "close box first" : "terminator first");
    HeadlessBackend backend(0);
    ShowSettings settings;
    settings.dialog = false;
    settings.dataDir = DataDirectory;
    StartShow(backend, NullWaveDevice(), settings);
    ASSERT_NE(Show.Soundtrack, nullptr);
    Show.TimelineIndex = 107;
    Show.SceneDurationMs = 0;
    Show.SceneStartMs = backend.Now();
    int closes = 0, destroys = 0;
    bool clicked = false;
    backend.onIdle = [&](HeadlessBackend&) {
      if (clicked) return;
      clicked = true;
      if (userFirst) PostMessage(Show.MainWindow, WM_CLOSE, 0, 0);
    };
    backend.onPresent = [&](const Surface&) { ADD_FAILURE() << "a frame after the end"; };
    // Watch the messages reaching the window as the loop dispatches them.
    int code = -1;
    for (;;) {
      Message m;
      if (PeekMessage(&m)) {
        if (!GetMessage(&m)) {
          code = int(m.wParam);
          break;
        }
        closes += m.message == WM_CLOSE;
        destroys += m.message == WM_DESTROY;
        DispatchMessage(m);
        continue;
      }
      if (backend.onIdle) backend.onIdle(backend);
      backend.AdvanceClock(15);
      SequencerTick();
      if (!userFirst && Show.TimelineIndex == 108 && closes == 0) PostMessage(Show.MainWindow, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Show.TimelineIndex, 108u);
    EXPECT_EQ(Show.Soundtrack, nullptr);  // the terminator's tick ended the music either way
    EXPECT_GE(closes, 1);
    EXPECT_TRUE(backend.errors.empty());
    // The close box alone leaves the song to the end of the program; EndShow frees it then.
    // Either way nothing of the display is left.
    EXPECT_EQ(Show.MainWindow, nullptr);
    EXPECT_EQ(Show.DirectDrawDevice, nullptr);
    EXPECT_FALSE(backend.windowOpen);
    EndShow();
    EXPECT_EQ(SoundPlayer().waveBuffer, nullptr);
  }
}

TEST_F(Faults, MissingOrUnreadableDataFilesEndTheShowWithOneBoxNamingThem) {
  struct Case {
    const char* what;
    const char* file;
    std::function<void(const fs::path&)> damage;
    const char* error;  // the box's text contains this
    uint32_t lastEntry;
  };
  const auto makeDirectory = [](const fs::path& p) { fs::remove(p), fs::create_directory(p); };
  const auto write = [](const char* bytes) {
    return [bytes](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes; };
  };
  const std::vector<Case> cases = {
      {"kwo.dat missing", "kwo.dat", [](const fs::path& p) { fs::remove(p); }, "kwo.dat", 0},
      {"kwo.dat a directory", "kwo.dat", makeDirectory, "kwo.dat", 0},
      {"kwo.dat empty", "kwo.dat", write(""), "kwo.dat", 0},
      // Set-up loads the song before the show starts: no frame at all.
      // "module missing" is the box's word for any song it cannot play; a file that is there
      // but does not load adds why, and the file as the user's folder names it.
      {"kwo.xm missing", "kwo.xm", [](const fs::path& p) { fs::remove(p); }, "module missing", 0},
      {"kwo.xm a directory", "kwo.xm", makeDirectory, "module missing", 0},
      {"kwo.xm not a song", "kwo.xm", write("Extended Modulo: nothing here"), "module missing\nThe song ", 0},
      {"kwo.xm cut short", "kwo.xm", [](const fs::path& p) { fs::resize_file(p, 20000); },
       "module missing\nThe song ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir / c.file);
    fs::copy_file(fs::path(GeneratedDataDir()) / c.file, dir / c.file);
    c.damage(dir / c.file);
    HeadlessBackend backend(0);
    const ShowRun run = RunShow(backend, false);
    EXPECT_EQ(run.code, 0);
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].rfind("Zorvek !: ", 0), 0u);
    EXPECT_NE(run.errors[0].find(c.error), std::string::npos) << run.errors[0];
    if (std::string(c.error) == "module missing") {
      EXPECT_EQ(run.errors[0], "Zorvek !: module missing");
    }
    if (std::string(c.error).find('\n') != std::string::npos) {
      // The loader's reason (a cut-short file says where it ends) after the path as given: the
      // folder and the name joined by "/", as the program joins them (on Windows too, where
      // the filesystem library would put a backslash).
      const std::string path = dir.string() + "/" + c.file;
      EXPECT_EQ(run.errors[0].rfind("Zorvek !: module missing\nThe song " + path + " is damaged (", 0), 0u)
          << run.errors[0];
      EXPECT_EQ(run.errors[0].substr(run.errors[0].size() - 3), ") !");
      if (std::string(c.what) == "kwo.xm cut short") {
        EXPECT_NE(run.errors[0].find("truncated"), std::string::npos) << run.errors[0];
      }
    }
    // Only entry 0's tick could have run (its frame is not presented without a display).
    EXPECT_EQ(run.presents, 0u);
    EXPECT_LE(Show.TimelineIndex, c.lastEntry);
    ExpectAllUndone(backend);
    fs::remove_all(dir / c.file);
    fs::copy_file(fs::path(GeneratedDataDir()) / c.file, dir / c.file);
  }
}

}  // namespace
