// test_shell.cpp — the shell on the headless backend: pacing of the message loop, the
// sequencer and its script, set-up and shutdown of the display at every stage, the start-up
// dialog and the demo window's keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "assets/archive.h"
#include "music/sound.h"
#include "platform/headless/headless.h"
#include "platform/wave.h"
#include "scenes/scene.h"
#include "scenes/scenes.h"
#include "shell/display_setup.h"
#include "shell/entry.h"
#include "shell/headless_show.h"
#include "shell/sequencer.h"
#include "shell/show_run.h"
#include "show/display.h"
#include "show/music_hookup.h"
#include "tests/support/scene_harness.h"
#include "tests/support/shell_expect.h"

namespace {

// Half a second before the millisecond clock wraps: every run here crosses the wrap.
constexpr uint32_t ClockStart = 0xFFFFFE00u;

// Fixture that opens the show on a headless backend with a virtual clock, so a test decides when
// time passes. Tests drive it in one of two ways: TickAt sets the clock and calls the sequencer
// directly, while RunLoop goes through the real message loop with its waiting and dispatching.
// Show, the sound player and DataDirectory are globals shared by all tests, so what a test changes
// there has to be undone in TearDown or by the test itself.
class Shell : public ::testing::Test {
 protected:
  Shell() : backend(ClockStart) {}

  void SetUp() override {
    // No mixing thread: the song moves with the virtual clock as the loop waits.
    OpenShowPlatform(backend, NullWaveDevice(), GeneratedDataDir());
    MusicInstallFileRoutines();
  }

  // DataDirectory is cleared after the show has ended because it is global: the set-up failure
  // test points it at an empty directory, and that path would otherwise carry over into the next
  // test.
  void TearDown() override {
    EndShow();
    DataDirectory.clear();
  }

  // Returns void because the ASSERT macros leave the function with a bare return. FullscreenMode
  // has to be set before InitDemo, which chooses its display path by it. InitDemo also leaves one
  // activation message in the queue, so tests that inspect the queue or tick by hand empty it with
  // TakeQueued first.
  void StartWindowed() {
    Show.FullscreenMode = 0;
    InitDemo();
    ASSERT_TRUE(backend.errors.empty()) << backend.errors[0];
    ASSERT_NE(Show.WorkBuffer, nullptr);
    ASSERT_NE(Show.Soundtrack, nullptr) << "kwo.xm was not generated in " << GeneratedDataDir();
  }

  // Takes every queued message without dispatching it (the quit message last, if posted).
  std::vector<Message> TakeQueued() {
    // PeekMessage only tells whether something waits; GetMessage removes it and returns false for
    // the quit message. That one is stored too before the loop stops, so a caller can tell a quit
    // from an empty queue.
    std::vector<Message> out;
    Message m;
    while (PeekMessage(&m)) {
      const bool quit = !GetMessage(&m);
      out.push_back(m);
      if (quit) break;
    }
    return out;
  }

  // Dispatches everything queued; true when the quit message came.
  bool DispatchQueued() {
    // Messages posted by a handler during the dispatch are handled in the same call. The quit
    // message is consumed here, so a message loop started afterwards would not find it.
    Message m;
    while (PeekMessage(&m)) {
      if (!GetMessage(&m)) return true;
      DispatchMessage(m);
    }
    return false;
  }

  // Bypasses the message loop: no message is dispatched and no 15 ms pacing applies, so each call
  // is exactly one sequencer tick at the given time.
  void TickAt(uint32_t now) {
    backend.SetClock(now);
    SequencerTick();
  }

  // Runs the message loop; `step` is called at every idle moment and a run that goes on
  // for more than `limitMs` of virtual time is stopped with exit code 99.
  int RunLoop(const std::function<void()>& step, uint32_t limitMs = 5000) {
    // Elapsed time is taken as an unsigned difference, which stays right across the clock wrap:
    // from 0xFFFFFE00 to 0x00000100 it gives 0x300, or 768 ms. Comparing the two times directly
    // would go wrong there.
    const uint32_t start = backend.Now();
    bool stopped = false;
    backend.onIdle = [&](HeadlessBackend& b) {
      if (step) step();
      if (!stopped && b.Now() - start > limitMs) {
        // The flag lets the stop be posted once only, even if more idle moments follow. Tests
        // expect exit code 0, so a run cut off with 99 shows up as a failure rather than as a
        // hang.
        stopped = true;
        PostQuitMessage(99);
      }
    };
    const int code = RunMessageLoop();
    // The callback holds references to this call's locals and to step, so it must be gone before
    // the function returns.
    backend.onIdle = nullptr;
    return code;
  }

  HeadlessBackend backend;
};

// ---------------------------------------------------------------- pacing

TEST_F(Shell, TicksStartEvery15MsAcrossTheClockWrapAndTheFirstOneAtOnce) {
  StartWindowed();
  EXPECT_EQ(Show.SceneStartMs, ClockStart);
  // Entry 1 (a black second) from the start, so every tick is a frame until it ends.
  Show.TimelineIndex = 1;
  // Entry 1 is entered by hand, so its duration has to be set by hand too; normally the sequencer
  // copies it from the timeline when it advances.
  Show.SceneDurationMs = 1000;
  std::vector<uint32_t> presentedAt, elapsed;
  backend.onPresent = [&](const Surface&) {
    presentedAt.push_back(backend.Now());
    elapsed.push_back(Show.SceneElapsedMs);
  };
  // The close is posted at an idle moment right after the advance, before a tick of entry 2 can
  // add a frame to the count. The flag keeps later idle moments from posting it again.
  bool closed = false;
  const int code = RunLoop([&] {
    if (Show.TimelineIndex == 2 && !closed) closed = true, PostMessage(Show.MainWindow, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(presentedAt.size(), 67u);  // t = 0, 15, ... 990; the tick at 1005 advances
  EXPECT_EQ(presentedAt[0], ClockStart);
  for (size_t k = 0; k < presentedAt.size(); ++k) {
    // The expected time wraps just as the clock does: k = 35 is 525 ms after the start, 512 ms of
    // which lie before the wrap, so the clock reads 13. The elapsed time beside it must still be
    // 525.
    EXPECT_EQ(presentedAt[k], ClockStart + uint32_t(15 * k)) << k;
    EXPECT_EQ(elapsed[k], uint32_t(15 * k)) << k;
  }
  EXPECT_EQ(Show.FrameCount, 67u);
  EXPECT_EQ(Show.SceneStartMs, ClockStart + 1005u);  // past the wrap: 493
  EXPECT_EQ(Show.DirectDrawDevice, nullptr);
}

TEST_F(Shell, NothingTicksWhileInactiveAndAnExpiredEntryEndsAtTheFirstActiveTick) {
  StartWindowed();
  // This is queued behind the activation message from InitDemo, so both are dispatched in that
  // order and the application is inactive before the first tick.
  PostMessage(Show.MainWindow, WM_ACTIVATEAPP, 0, 0);  // focus lost right after it was given
  Show.TimelineIndex = 1;
  Show.SceneDurationMs = 1000;
  uint32_t activatedAt = 0;
  bool closed = false;
  const int code = RunLoop([&] {
    // Zero means not yet activated. That works because the clock reads about 2000 - 512 = 1488 at
    // this point, well away from zero. The checks inside run after two seconds of idling, twice
    // the length of entry 1, and still find no frame and no advance.
    if (!activatedAt && backend.Now() - ClockStart >= 2000) {
      EXPECT_EQ(backend.presentCount, 0u);
      EXPECT_EQ(Show.TimelineIndex, 1u);
      activatedAt = backend.Now();
      PostMessage(Show.MainWindow, WM_ACTIVATEAPP, 1, 0);
    }
    if (Show.TimelineIndex == 2 && !closed) closed = true, PostMessage(Show.MainWindow, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(code, 0);
  ASSERT_NE(activatedAt, 0u);
  // Its second ran out while nobody looked: no frame of it is drawn, the first tick moves on.
  EXPECT_EQ(backend.presentCount, 0u);
  EXPECT_EQ(Show.FrameCount, 0u);
  EXPECT_EQ(Show.TimelineIndex, 2u);
  // The new start time lies within one tick period of the activation. The difference is unsigned,
  // so a start time before the activation would come out huge and fail as well.
  EXPECT_LT(Show.SceneStartMs - activatedAt, 15u);
}

// ---------------------------------------------------------------- sequencer

TEST_F(Shell, SelfEndingEntriesRunOnceAndAdvancingTicksPresentNothing) {
  StartWindowed();
  // Drops the activation message; from here on each tick is called by hand.
  TakeQueued();
  const uint32_t c = ClockStart;
  TickAt(c);  // entry 0: loads the archive, ends itself; its black frame is shown
  EXPECT_NE(Show.AssetArchive, nullptr);
  // A self-ending scene sets its duration to 0 while it runs, so the next tick finds it expired
  // and advances.
  EXPECT_EQ(Show.SceneDurationMs, 0u);
  EXPECT_EQ(Show.FrameCount, 1u);
  EXPECT_EQ(backend.presentCount, 1u);

  TickAt(c + 15);  // advance to entry 1, no frame
  EXPECT_EQ(Show.TimelineIndex, 1u);
  EXPECT_EQ(Show.SceneDurationMs, 1000u);
  EXPECT_EQ(Show.SceneStartMs, c + 15);
  EXPECT_EQ(Show.FrameCount, 1u);
  EXPECT_EQ(backend.presentCount, 1u);

  TickAt(c + 30);
  EXPECT_EQ(Show.SceneElapsedMs, 15u);
  // An entry lasts while the elapsed time is below its duration: 999 of 1000 ms still draws a
  // frame, 1000 advances. The three frames so far are one of entry 0 and two of entry 1, as
  // advancing ticks add none.
  TickAt(c + 15 + 999);
  EXPECT_EQ(Show.TimelineIndex, 1u);
  EXPECT_EQ(Show.FrameCount, 3u);
  TickAt(c + 15 + 1000);  // 1000 ms since the advance: over
  EXPECT_EQ(Show.TimelineIndex, 2u);
  EXPECT_EQ(Show.FrameCount, 3u);
  EXPECT_EQ(backend.presentCount, 3u);

  // Only 15 ms after the advance: a self-ending entry does its work on its first tick and goes on
  // the next.
  TickAt(c + 1030);  // entry 2: the first act's pictures, then the music starts
  for (int n = 0; n < 12; ++n) EXPECT_NE(Show.Pictures[n], nullptr) << n;
  EXPECT_EQ(Show.Soundtrack->playing, 1);
  EXPECT_EQ(Show.FrameCount, 4u);
  EXPECT_EQ(backend.presentCount, 4u);
  TickAt(c + 1045);
  EXPECT_EQ(Show.TimelineIndex, 3u);
  EXPECT_EQ(Show.SceneDurationMs, 2400u);
  EXPECT_EQ(Show.FrameCount, 4u);
  EXPECT_EQ(backend.presentCount, 4u);
  EXPECT_TRUE(backend.errors.empty());
}

TEST_F(Shell, AMusicalEndNeedsItsOrderAndARowJustReached) {
  StartWindowed();
  struct Case {
    const char* what;
    int32_t order, row;
    std::vector<std::pair<int32_t, int32_t>> positions;  // order, row at each tick
    int endsAtTick;                                      // -1: does not end
  };
  // The expected ends follow one rule: the order matches and the target row lies above the
  // previous row and at or below the current one. For target 16, rows 15 then 17 end the entry,
  // while 30 then 31 do not. When the row falls, the previous row becomes -1, so going from row 60
  // to 12 in a new order passes target 8, and from 60 to 0 reaches target 0.
  const Case cases[] = {
      {"row passed in its order", 3, 16, {{2, 10}, {2, 20}, {3, 10}, {3, 15}, {3, 17}}, 4},
      {"row reached exactly", 3, 16, {{3, 15}, {3, 16}}, 1},
      {"row reached in other orders", 3, 16, {{2, 10}, {2, 16}, {2, 20}, {4, 16}, {4, 30}}, -1},
      {"order entered past the row", 3, 16, {{2, 30}, {3, 31}, {3, 32}}, -1},
      // Ticks come faster than rows: a row held over several ticks is not reached anew.
      {"row held past the row", 3, 16, {{2, 30}, {3, 30}, {3, 30}, {3, 30}}, -1},
      {"row 0 on entering the order", 4, 0, {{3, 60}, {4, 0}}, 1},
      {"row 0 within the order", 4, 0, {{4, 5}, {4, 6}, {4, 7}}, -1},
      {"new pattern starting past the row", 5, 8, {{4, 60}, {5, 12}}, 1},
      {"order -1: by time", -1, 16, {{3, 16}}, 0},
      {"row -1: by time", 3, -1, {{3, 16}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show.TimelineIndex = 1;
    Show.SceneDurationMs = 0;  // a time end would come at once; a musical end never looks at it
    Show.SceneEndOrder = c.order;
    Show.SceneEndRow = c.row;
    // The previous row must start at 0, not -1. In the case of row 0 within the order, the first
    // position is already row 5 of order 4, and a previous row of -1 would count target 0 as just
    // passed.
    Show.MusicOrder = Show.MusicRow = Show.PrevMusicRow = 0;
    Show.SceneStartMs = backend.Now();
    int ended = -1;
    // The case stops at its first end, because one more tick would start running entry 2.
    for (size_t k = 0; k < c.positions.size() && ended < 0; ++k) {
      // The test writes the song position itself, in place of playback. The two checks after the
      // tick show that the position is sampled even on a tick that advances.
      Show.Soundtrack->orderPosition.store(c.positions[k].first);
      Show.Soundtrack->row.store(c.positions[k].second);
      TickAt(backend.Now() + 15);
      EXPECT_EQ(Show.MusicOrder, c.positions[k].first);
      EXPECT_EQ(Show.MusicRow, c.positions[k].second);
      if (Show.TimelineIndex == 2) ended = int(k);
    }
    EXPECT_EQ(ended, c.endsAtTick);
  }

  // The row going back marks a new pattern; without a song nothing is sampled.
  Show.TimelineIndex = 1;
  // A long duration and no musical end keep entry 1 running, so only the sampling changes here.
  // The row falls from 40 to 2, which must leave -1 as the previous row.
  Show.SceneDurationMs = 100000;
  Show.SceneEndOrder = Show.SceneEndRow = -1;
  Show.Soundtrack->orderPosition.store(6), Show.Soundtrack->row.store(40);
  TickAt(backend.Now() + 15);
  Show.Soundtrack->row.store(2);
  TickAt(backend.Now() + 15);
  EXPECT_EQ(Show.PrevMusicRow, -1);
  EXPECT_EQ(Show.MusicRow, 2);
  Song* song = Show.Soundtrack;
  Show.Soundtrack = nullptr;
  // Position 9, 9 is one the ticks have not seen, so any sampling would show. The previous row
  // matters too: sampling again would have replaced -1 with 2.
  song->row.store(9), song->orderPosition.store(9);
  TickAt(backend.Now() + 15);
  EXPECT_EQ(Show.PrevMusicRow, -1);
  EXPECT_EQ(Show.MusicRow, 2);
  EXPECT_EQ(Show.MusicOrder, 6);
  // Show gets its song back, since it holds no other pointer to it by which the song could be
  // ended in TearDown.
  Show.Soundtrack = song;
}

TEST_F(Shell, TheTerminatorEndsTheMusicAndPostsOneClose) {
  StartWindowed();
  TakeQueued();
  // With duration 0 the next tick expires entry 107 without running its scene and steps onto the
  // terminator. The music and sound output are therefore closed by the sequencer's own step, not
  // by a scene.
  Show.TimelineIndex = 107;
  Show.SceneDurationMs = 0;
  const uint64_t frames = Show.FrameCount, presents = backend.presentCount;
  TickAt(backend.Now() + 15);
  EXPECT_EQ(Show.TimelineIndex, 108u);
  EXPECT_EQ(Show.Soundtrack, nullptr);
  EXPECT_EQ(SoundPlayer().waveBuffer, nullptr);  // sound output closed
  // Further ticks on the terminator must do nothing: one that advanced would read past the table,
  // and one that posted again would leave more than one message in the queue below.
  for (int k = 1; k <= 5; ++k) TickAt(backend.Now() + 15);
  EXPECT_EQ(Show.TimelineIndex, 108u);
  EXPECT_EQ(Show.FrameCount, frames);
  EXPECT_EQ(backend.presentCount, presents);

  const std::vector<Message> queued = TakeQueued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].message, uint32_t(WM_CLOSE));
  EXPECT_EQ(queued[0].window, Show.MainWindow);
  DispatchMessage(queued[0]);
  EXPECT_EQ(Show.DirectDrawDevice, nullptr);
  EXPECT_TRUE(DispatchQueued());  // the quit message follows
}

TEST(Timeline, HoldsTheShowsScript) {
  constexpr int32_t S = SelfEnding;
  const int32_t durations[108] = {
      S,    1000, S,     2400, 9300, 8000,  300,  6000, 3000, 1500,   // 0-9
      S,    S,    1800,  400,  400,  400,   500,  3300, S,    S,      // 10-19
      7500, 700,  2000,  5500, S,    S,     4000, S,    S,    10300,  // 20-29
      S,    S,    14000, S,    S,    1000,  1500, 1000, 750,  750,    // 30-39
      350,  750,  750,   850,  S,    S,     1500, 9500, S,    S,      // 40-49
      2800, S,    S,     2900, S,    S,     5450, S,    S,    2850,   // 50-59
      S,    S,    4140,  S,    S,    5010,  S,    S,    5010, S,      // 60-69
      S,    3034, 3034,  3034, S,    S,     10175, S,   S,    10200,  // 70-79
      S,    S,    5520,  2200, S,    S,     600,  5500, 700,  1910,   // 80-89
      S,    S,    7680,  S,    S,    1416,  1416, 1416, 1416, 1416,   // 90-99
      1416, 1416, 1416,  S,    S,    1200,  S,    S,                  // 100-107
  };
  // 108 entries plus the terminator, whose null Scene marks the end.
  ASSERT_EQ(TimelineLength, 109);
  int timed = 0, self = 0;
  uint64_t total = 0;
  std::set<SceneFunction> scenes;
  for (int i = 0; i < 108; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Timeline[i].DurationMs, durations[i]);
    EXPECT_EQ(Timeline[i].Order, -1);
    EXPECT_EQ(Timeline[i].Row, -1);
    EXPECT_NE(Timeline[i].Scene, nullptr);
    scenes.insert(Timeline[i].Scene);
    if (Timeline[i].DurationMs == S) ++self;
    else ++timed, total += uint32_t(Timeline[i].DurationMs);
  }
  EXPECT_EQ(timed, 60);
  // The timed entries add up to 195.275 seconds, about three and a quarter minutes. Self-ending
  // entries are counted apart because their length is not known from the table.
  EXPECT_EQ(total, 195275u);
  EXPECT_EQ(self, 48);
  // The set drops duplicates, so 108 members mean that no two entries share a scene function.
  EXPECT_EQ(scenes.size(), 108u);
  EXPECT_EQ(Timeline[0].Scene, &Scene000);
  EXPECT_EQ(Timeline[2].Scene, &Scene002);
  EXPECT_EQ(Timeline[107].Scene, &Scene107);
  EXPECT_EQ(Timeline[108].DurationMs, S);
  EXPECT_EQ(Timeline[108].Order, -1);
  EXPECT_EQ(Timeline[108].Row, -1);
  EXPECT_EQ(Timeline[108].Scene, nullptr);
}

// ---------------------------------------------------------------- set-up and shutdown

TEST_F(Shell, ShutdownWithNothingCreatedOnlyShowsTheCursor) {
  // Called twice with no set-up before it, so shutdown has to cope with every pointer still being
  // null.
  ShutdownDemo();
  ShutdownDemo();
  EXPECT_TRUE(backend.errors.empty());
  EXPECT_TRUE(backend.cursorShown);
  EXPECT_FALSE(backend.windowOpen);
  EXPECT_TRUE(TakeQueued().empty());
}

// Each case plants one fault, runs set-up and expects one error box with everything undone.
// Surface numbers count creations in order: in a window they are primary 1, back buffer 2, work
// buffer 3; in full screen the back buffer comes with the primary, so the work buffer is 2. A
// fault on number 1 in full screen hits only the first attempt, and the retry succeeds.
TEST_F(Shell, EachFailingSetUpStepShowsItsOneBoxAndUndoesEverything) {
  // The process id keeps test processes running at the same time from sharing, and removing, one
  // another's directory.
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / ("vexel_no_song_" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  struct Case {
    const char* message;  // "" for a set-up that succeeds
    bool fullscreen;
    std::function<void(HeadlessFaults&)> fault;
  };
  // In the order of the steps of set-up.
  const std::vector<Case> cases = {
      {"Cannot register window class", false, [](HeadlessFaults& f) { f.registerClass = true; }},
      {"Cannot create window", false, [](HeadlessFaults& f) { f.createWindow = true; }},
      {"Unable to create DirectDraw Object", true, [](HeadlessFaults& f) { f.createDevice = true; }},
      {"Unable to switch to requested video mode", true, [](HeadlessFaults& f) { f.setMode = true; }},
      {"Unable to switch to requested video mode", true, [](HeadlessFaults& f) { f.exclusiveLevel = true; }},
      // Full screen asks for video memory first and retries without it.
      {"", true, [](HeadlessFaults& f) { f.failSurfaceNumber = 1; }},
      {"Unable to create Primary Surface", false, [](HeadlessFaults& f) { f.failSurfaceNumber = 1; }},
      {"Unable to get the Back Buffer", false, [](HeadlessFaults& f) { f.failSurfaceNumber = 2; }},
      {"Unable to create SysMem Temp Buffer", false, [](HeadlessFaults& f) { f.failSurfaceNumber = 3; }},
      {"Unable to create SysMem Temp Buffer", true, [](HeadlessFaults& f) { f.failSurfaceNumber = 2; }},
      {"module audio channel not free", true, [](HeadlessFaults& f) { f.waveOpen = true; }},
      {"module missing", true, [&](HeadlessFaults&) { DataDirectory = empty.string(); }},
      {"module missing", false, [&](HeadlessFaults&) { DataDirectory = empty.string(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message) + (c.fullscreen ? " (full screen)" : " (window)"));
    // All cases run in one process, so sound, Show, data directory, faults and errors go back to
    // their starting state first. The fault is planted last, since resetting faults or
    // DataDirectory after it would wipe it out.
    SoundClose();
    ShowReset();
    DataDirectory = GeneratedDataDir();
    backend.faults = HeadlessFaults{};
    backend.errors.clear();
    Show.FullscreenMode = c.fullscreen;
    c.fault(backend.faults);

    InitDemo();
    if (!*c.message) {
      EXPECT_TRUE(backend.errors.empty());
      EXPECT_NE(Show.WorkBuffer, nullptr);
      EXPECT_TRUE(backend.fullscreen);
      EXPECT_FALSE(backend.cursorShown);
      ShutdownDemo();
      EXPECT_FALSE(backend.fullscreen);
      EXPECT_TRUE(backend.cursorShown);
      // Shutdown releases the display but leaves the song, so it is freed here before the next
      // case loads its own.
      if (Show.Soundtrack) SongFree(Show.Soundtrack), Show.Soundtrack = nullptr;
      continue;
    }
    EXPECT_EQ(backend.errors, std::vector<std::string>{std::string("Zorvek !: ") + c.message});
    ExpectDisplayShutDown(backend);
    // The program then ends: the message loop stops at once with 0.
    EXPECT_EQ(RunLoop(nullptr, 100), 0);
    // The run above also consumed the quit message, so the next case does not start with one
    // waiting. Its result of 0 rather than 99 shows that the quit was already queued.
    EXPECT_EQ(Show.FrameCount, 0u);
    EXPECT_EQ(backend.errors.size(), 1u);
  }
  std::filesystem::remove_all(empty);
}

TEST_F(Shell, InitDemoASecondTimeDoesNothing) {
  StartWindowed();
  const auto before = std::make_tuple(Show.MainWindow, Show.DirectDrawDevice, Show.PrimarySurface, Show.BackBuffer, Show.WorkBuffer, Show.Soundtrack);
  const uint32_t start = Show.SceneStartMs;
  // The clock moves on so that a second set-up that rewrote SceneStartMs would be noticed.
  backend.SetClock(ClockStart + 500);
  InitDemo();
  EXPECT_EQ(std::make_tuple(Show.MainWindow, Show.DirectDrawDevice, Show.PrimarySurface, Show.BackBuffer, Show.WorkBuffer, Show.Soundtrack), before);
  EXPECT_EQ(Show.SceneStartMs, start);
  EXPECT_TRUE(backend.errors.empty());
  EXPECT_EQ(backend.windowTitle, "Vexel.Grobbles.2 - The Ozone Fiasco !");
  EXPECT_EQ(TakeQueued().size(), 1u);  // the one activation of the one window
}

TEST_F(Shell, ShutdownForgetsWhatTheDeviceReleasedAndLeavesTheMusicAlone) {
  StartWindowed();
  // Scene000 opens the asset archive, from which SetupPictures then decodes.
  Scene000();
  const int pictures[] = {0, 5};
  SetupPictures(pictures);
  ASSERT_NE(Show.Pictures[5], nullptr);
  ShutdownDemo();
  EXPECT_EQ(Show.Pictures[0], nullptr);
  EXPECT_EQ(Show.Pictures[5], nullptr);
  EXPECT_EQ(Show.WorkBuffer, nullptr);
  EXPECT_EQ(Show.BackBuffer, nullptr);
  EXPECT_EQ(Show.PrimarySurface, nullptr);
  EXPECT_EQ(Show.MainWindow, nullptr);
  EXPECT_FALSE(backend.windowOpen);
  // The song and the sound output outlive the display: shutdown touches neither.
  EXPECT_NE(Show.Soundtrack, nullptr);
  EXPECT_NE(SoundPlayer().waveBuffer, nullptr);
  ShutdownDemo();  // again: harmless
  EXPECT_TRUE(backend.errors.empty());
}

TEST_F(Shell, PresentFrameShowsTheBackBufferAndRestoresALostFullScreenDisplay) {
  StartWindowed();
  FillRect(Show.BackBuffer, 0, 0, 640, 480, 0x00ABCDEF);
  PresentFrame();
  ASSERT_EQ(backend.presentCount, 1u);
  EXPECT_EQ(backend.frame[0], 0x00ABCDEFu);
  EXPECT_EQ(backend.frame[640 * 480 - 1], 0x00ABCDEFu);
  ShutdownDemo();
  // The song survived the shutdown, and the second InitDemo loads a new one, so the old one is
  // freed and its pointer cleared first.
  if (Show.Soundtrack) SongFree(Show.Soundtrack), Show.Soundtrack = nullptr;

  Show.FullscreenMode = 1;
  InitDemo();
  ASSERT_NE(Show.PrimarySurface, nullptr);
  FillRect(Show.BackBuffer, 0, 0, 640, 480, 0x00123456);
  // The loss strikes during the next present. PresentFrame has to restore the surfaces and present
  // again within the same call: the count rises by exactly one, from 1 to 2, and the filled colour
  // still arrives.
  backend.loseDisplayOnce = true;  // focus went away and came back
  PresentFrame();
  EXPECT_EQ(backend.presentCount, 2u);
  EXPECT_EQ(backend.frame[320], 0x00123456u);
  EXPECT_FALSE(Show.PrimarySurface->lost);
  EXPECT_FALSE(Show.BackBuffer->lost);
  PresentFrame();
  EXPECT_EQ(backend.presentCount, 3u);
  EXPECT_TRUE(backend.errors.empty());
}

// ---------------------------------------------------------------- dialog and window

// Stands in for the dialog's window procedure, watching what each message did.
struct DialogWatch {
  // These are static because the window procedure is a plain function with no object to carry
  // state. They keep their values from one dialog to the next, so Reset must come before each
  // watched dialog.
  static inline Window* dialog = nullptr;
  static inline bool checkedOnActivation = false;
  static inline std::vector<std::pair<bool, int32_t>> afterCommand;  // dialog alive, FullscreenMode
  static intptr_t Proc(Window* w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    dialog = w;
    // The real procedure runs first and the watch reads the outcome afterwards. A command may have
    // destroyed the window, so WindowExists is asked instead of taking the pointer as still valid.
    const intptr_t r = ConfigDialogProc(w, message, wParam, lParam);
    EXPECT_EQ(r, 0);
    if (message == WM_ACTIVATEAPP) checkedOnActivation = DialogGetCheck(w, IDC_FULLSCREEN);
    if (message == WM_COMMAND) afterCommand.emplace_back(WindowExists(w), Show.FullscreenMode);
    return r;
  }
  static void Reset() {
    dialog = nullptr;
    checkedOnActivation = false;
    afterCommand.clear();
  }
};

TEST_F(Shell, DialogIgnoresEscapeAndFullscreenTwiceKeepsTheFirstValue) {
  DialogWatch::Reset();
  // FullscreenMode starts at 1. Cancel leaves it, the two check box clicks turn it to 0 and back
  // to 1, and the last command has 1 in its high word, a notification code other than a click, so
  // nothing changes.
  backend.dialogClicks = {IDCANCEL, IDC_FULLSCREEN, IDC_FULLSCREEN, 1000u | (1u << 16)};
  DialogBoxModal(DialogWatch::Proc);
  EXPECT_TRUE(DialogWatch::checkedOnActivation);
  const std::vector<std::pair<bool, int32_t>> want = {{true, 1}, {true, 0}, {true, 1}, {true, 1}};
  EXPECT_EQ(DialogWatch::afterCommand, want);  // a notification other than a click is no click
  EXPECT_EQ(Show.MainWindow, nullptr);
  EXPECT_TRUE(TakeQueued().empty());

  DialogWatch::Reset();
  Show.FullscreenMode = 0;
  backend.dialogClicks = {};
  DialogBoxModal(DialogWatch::Proc);
  EXPECT_FALSE(DialogWatch::checkedOnActivation);

  // Through the entry point: the show starts in the mode the box showed first.
  ShowReset();
  backend.dialogClicks = {IDC_FULLSCREEN, IDC_FULLSCREEN, IDC_START};
  bool wasFullscreen = false, closed = false;
  backend.onIdle = [&](HeadlessBackend& b) {
    // Only the first idle moment counts: a later one could come after the window has closed and
    // overwrite the recorded mode with false.
    if (closed) return;
    wasFullscreen = b.fullscreen;
    closed = true;
    PostMessage(Show.MainWindow, WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(WinMain(), 0);
  backend.onIdle = nullptr;
  EXPECT_TRUE(wasFullscreen);
  EXPECT_EQ(Show.FullscreenMode, 1);
  EXPECT_FALSE(backend.fullscreen);
}

TEST_F(Shell, ExitEndsWithZeroAndNoWindow) {
  // The start click must not be acted on once exit has been chosen; the empty window title below
  // shows that no demo window was opened.
  backend.dialogClicks = {IDC_EXIT, IDC_START};
  bool ranIdle = false;
  backend.onIdle = [&](HeadlessBackend&) {
    // Only a guard: if the loop did reach an idle moment, this would end it with 99 instead of
    // letting it run on.
    if (!ranIdle) PostQuitMessage(99);
    ranIdle = true;
  };
  EXPECT_EQ(WinMain(), 0);
  backend.onIdle = nullptr;
  EXPECT_FALSE(ranIdle);  // the quit message was waiting before the loop began
  EXPECT_TRUE(backend.windowTitle.empty());
  EXPECT_EQ(Show.MainWindow, nullptr);
  EXPECT_EQ(Show.DirectDrawDevice, nullptr);
  EXPECT_EQ(Show.Soundtrack, nullptr);
  EXPECT_TRUE(backend.errors.empty());
}

TEST_F(Shell, AltKeysAreSwallowedByTheDemoWindow) {
  StartWindowed();
  TakeQueued();
  // On Windows the default handling turns Alt+F4 into a close and lets Alt or F10 open the menu. A
  // result of 0 means that the procedure dealt with the key itself; the posted keys then check the
  // same through the dispatcher, where neither a quit nor a close may follow.
  EXPECT_EQ(MainWindowProc(Show.MainWindow, WM_SYSKEYDOWN, VK_F4, 0), 0);
  EXPECT_EQ(MainWindowProc(Show.MainWindow, WM_SYSKEYUP, VK_F4, 0), 0);
  PostMessage(Show.MainWindow, WM_SYSKEYDOWN, VK_MENU, 0);
  PostMessage(Show.MainWindow, WM_SYSKEYDOWN, VK_F4, 0);
  PostMessage(Show.MainWindow, WM_SYSKEYDOWN, VK_F10, 0);
  PostMessage(Show.MainWindow, WM_SYSKEYUP, VK_MENU, 0);
  EXPECT_FALSE(DispatchQueued());
  EXPECT_TRUE(TakeQueued().empty());
  EXPECT_NE(Show.MainWindow, nullptr);
  EXPECT_TRUE(backend.windowOpen);
  EXPECT_NE(Show.DirectDrawDevice, nullptr);

  // Other keys and activation go their ordinary ways.
  MainWindowProc(Show.MainWindow, WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(TakeQueued().empty());
  MainWindowProc(Show.MainWindow, WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(Show.AppActive, 0);
  MainWindowProc(Show.MainWindow, WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(Show.AppActive, 1);
}

TEST_F(Shell, EscapeEndsTheShowWithZeroAndLeavesTheMusicToTheEnd) {
  StartWindowed();
  bool pressed = false;
  const int code = RunLoop([&] {
    // Escape is posted at an idle moment and dispatched before the next tick is due, so the frame
    // count stays at exactly 5. The flag prevents a second key press.
    if (Show.FrameCount >= 5 && !pressed) pressed = true, PostMessage(Show.MainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Show.FrameCount, 5u);  // no tick after Escape
  EXPECT_EQ(Show.DirectDrawDevice, nullptr);
  EXPECT_EQ(Show.MainWindow, nullptr);
  EXPECT_FALSE(backend.windowOpen);
  EXPECT_NE(Show.Soundtrack, nullptr);
  EXPECT_TRUE(backend.errors.empty());
}

}  // namespace
