// test_show_run.cpp — the one start and end of the show that every program goes through: the
// options become settings, the show starts on the backend and wave device it is given, in the
// mode asked for, mixes its sound where the backend can, and ends leaving nothing behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "assets/archive.h"
#include "music/sound.h"
#include "platform/headless/headless.h"
#include "platform/wave.h"
#include "shell/entry.h"
#include "shell/options.h"
#include "shell/show_run.h"
#include "show/display.h"
#include "show/music_hookup.h"
#include "tests/support/scene_harness.h"
#include "tests/support/shell_expect.h"

namespace {

// The null device, counting what the sound layer asks of it.
class CountingWave : public WaveDevice {
 public:
  bool Open(int rate) override { return ++opens, NullWaveDevice()->Open(rate); }
  void PlayLoop(const int16_t* buffer, uint32_t bytes) override { NullWaveDevice()->PlayLoop(buffer, bytes); }
  uint64_t BytesPlayed() override {
    ++asks;
    return played = NullWaveDevice()->BytesPlayed();
  }
  void Stop() override { NullWaveDevice()->Stop(); }
  void Close() override { ++closes, NullWaveDevice()->Close(); }
  int opens = 0, closes = 0;
  std::atomic<uint64_t> played{0};
  std::atomic<int> asks{0};  // the mixing thread asks too
};

// A headless backend that counts the dialogs it shows.
class DialogCounting : public HeadlessBackend {
 public:
  DialogCounting() : HeadlessBackend(0xFFFFFC00u) {}  // one second before the clock wraps
  void RunDialog(Window* dialog, WindowProc proc) override {
    ++dialogs;
    HeadlessBackend::RunDialog(dialog, proc);
  }
  int dialogs = 0;
};

TEST(ShowRun, StartsInTheModeAskedOnTheGivenDeviceAndEndsLeavingNothing) {
  struct Case {
    std::vector<const char*> args;
    bool dialog, fullscreen, silent;
  };
  const std::vector<Case> cases = {
      {{}, true, false, false},
      {{"--window"}, false, false, false},
      {{"--fullscreen"}, false, true, false},
      {{"--silent", "--window"}, false, false, true},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"vexel"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "no options");
    Options options;
    std::string error;
    ASSERT_TRUE(ParseOptions(int(argv.size()), const_cast<char**>(argv.data()), &options, &error)) << error;
    const ShowSettings settings = ShowSettingsFrom(options, GeneratedDataDir());
    EXPECT_EQ(settings.dialog, c.dialog);
    EXPECT_EQ(settings.fullscreen, c.fullscreen);
    EXPECT_EQ(settings.silent, c.silent);
    EXPECT_EQ(settings.dataDir, GeneratedDataDir());

    DialogCounting backend;
    backend.dialogClicks = {IDC_FULLSCREEN, IDC_START};  // the dialog, when shown, starts it windowed
    CountingWave wave;
    StartShow(backend, &wave, settings);
    EXPECT_EQ(PlatformGetBackend(), &backend);
    EXPECT_EQ(DataDirectory, GeneratedDataDir());
    EXPECT_EQ(backend.dialogs, c.dialog ? 1 : 0);
    EXPECT_TRUE(backend.windowOpen);
    EXPECT_EQ(backend.fullscreen, c.fullscreen);
    EXPECT_TRUE(backend.errors.empty()) << backend.errors.front();
    EXPECT_EQ(wave.opens, 1);
    ASSERT_NE(Show.Soundtrack, nullptr);

    // A second of the show, its sound moving with the backend's clock, then the close box.
    const uint32_t start = backend.Now();
    backend.onIdle = [&](HeadlessBackend& b) {
      if (b.Now() - start >= 1000 && Show.MainWindow) PostMessage(Show.MainWindow, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_GE(wave.played.load(), uint64_t(ShowSoundRate) * 4 * 900 / 1000);

    EndShow();
    EXPECT_EQ(PlatformGetBackend(), nullptr);
    ExpectDisplayShutDown(backend);
    EXPECT_EQ(SoundPlayer().waveBuffer, nullptr);
    EXPECT_EQ(wave.closes, 1);
    // The device was the show's alone: the next sound output opens the null device.
    ASSERT_TRUE(SoundInit(ShowSoundRate, 0));
    SoundClose();
    EXPECT_EQ(wave.opens, 1);
    EndShow();  // a second end finds nothing left to do
    EXPECT_EQ(wave.closes, 1);
  }
}

// A backend that has threads to spare (a desktop's): it takes no pump.
class WithMixingThread : public HeadlessBackend {
 public:
  bool SetSoundPump(void (*)()) override { return false; }
};

TEST(ShowRun, SoundIsMixedByTheBackendsPumpOrElseOnAThreadOfItsOwn) {
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "mixing thread" : "the backend's pump");
    HeadlessBackend pumping;
    WithMixingThread desktop;
    HeadlessBackend& backend = threaded ? desktop : pumping;
    ShowSettings settings;
    settings.dialog = false;
    settings.dataDir = GeneratedDataDir();
    CountingWave wave;
    StartShow(backend, &wave, settings);
    ASSERT_NE(SoundPlayer().waveBuffer, nullptr);
    // Where the device plays is asked by whoever mixes: the thread on its own, the pump only
    // when the program waits.
    const int before = wave.asks;
    bool asked = false;
    for (int i = 0; i < 200 && !asked; ++i) {
      asked = wave.asks > before;
      if (!asked && threaded) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(asked, threaded);
    backend.Idle(15);
    EXPECT_GT(wave.asks, before);
    EndShow();  // stops the thread before the buffers go
    EXPECT_EQ(SoundPlayer().waveBuffer, nullptr);
  }
}

}  // namespace
