// sequencer.cpp — the show's script and the tick that walks through it: elapsed time, song
// position, end of the current entry, then either the next entry or one frame.
#include "shell/sequencer.h"

#include "scenes/scenes.h"
#include "show/display.h"
#include "show/music_hookup.h"

namespace {
// Plays a fixed list of scenes by keeping an index and a start time in a ShowState. A tick
// refreshes the clock and the song position first, because the end test reads both, and then
// either moves to the next entry or draws a frame, not both. The end test and the move take the
// state as a parameter, so the length calculation can run them on a local ShowState with a
// simulated clock and leave Show untouched.
constexpr int32_t S = SelfEnding;
constexpr TimelineEntry E(int32_t duration, SceneFunction scene) { return TimelineEntry{duration, -1, -1, scene}; }
}  // namespace

// An entry's position is its TimelineIndex, so inserting or removing one shifts all later ones.
// The null scene marks the terminator.
const TimelineEntry Timeline[TimelineLength] = {
    E(S, Scene000),     E(1000, Scene001),  E(S, Scene002),     E(2400, Scene003),  E(9300, Scene004),
    E(8000, Scene005),  E(300, Scene006),   E(6000, Scene007),  E(3000, Scene008),  E(1500, Scene009),
    E(S, Scene010),     E(S, Scene011),     E(1800, Scene012),  E(400, Scene013),   E(400, Scene014),
    E(400, Scene015),   E(500, Scene016),   E(3300, Scene017),  E(S, Scene018),     E(S, Scene019),
    E(7500, Scene020),  E(700, Scene021),   E(2000, Scene022),  E(5500, Scene023),  E(S, Scene024),
    E(S, Scene025),     E(4000, Scene026),  E(S, Scene027),     E(S, Scene028),     E(10300, Scene029),
    E(S, Scene030),     E(S, Scene031),     E(14000, Scene032), E(S, Scene033),     E(S, Scene034),
    E(1000, Scene035),  E(1500, Scene036),  E(1000, Scene037),  E(750, Scene038),   E(750, Scene039),
    E(350, Scene040),   E(750, Scene041),   E(750, Scene042),   E(850, Scene043),   E(S, Scene044),
    E(S, Scene045),     E(1500, Scene046),  E(9500, Scene047),  E(S, Scene048),     E(S, Scene049),
    E(2800, Scene050),  E(S, Scene051),     E(S, Scene052),     E(2900, Scene053),  E(S, Scene054),
    E(S, Scene055),     E(5450, Scene056),  E(S, Scene057),     E(S, Scene058),     E(2850, Scene059),
    E(S, Scene060),     E(S, Scene061),     E(4140, Scene062),  E(S, Scene063),     E(S, Scene064),
    E(5010, Scene065),  E(S, Scene066),     E(S, Scene067),     E(5010, Scene068),  E(S, Scene069),
    E(S, Scene070),     E(3034, Scene071),  E(3034, Scene072),  E(3034, Scene073),  E(S, Scene074),
    E(S, Scene075),     E(10175, Scene076), E(S, Scene077),     E(S, Scene078),     E(10200, Scene079),
    E(S, Scene080),     E(S, Scene081),     E(5520, Scene082),  E(2200, Scene083),  E(S, Scene084),
    E(S, Scene085),     E(600, Scene086),   E(5500, Scene087),  E(700, Scene088),   E(1910, Scene089),
    E(S, Scene090),     E(S, Scene091),     E(7680, Scene092),  E(S, Scene093),     E(S, Scene094),
    E(1416, Scene095),  E(1416, Scene096),  E(1416, Scene097),  E(1416, Scene098),  E(1416, Scene099),
    E(1416, Scene100),  E(1416, Scene101),  E(1416, Scene102),  E(S, Scene103),     E(S, Scene104),
    E(1200, Scene105),  E(S, Scene106),     E(S, Scene107),     E(S, nullptr),
};

bool SequencerEntryEnded(const ShowState& show) {
  if (show.SceneEndOrder == -1 || show.SceneEndRow == -1) return show.SceneElapsedMs >= show.SceneDurationMs;
  // True only on the tick that crosses the row: with end row 32, a step from 30 to 33 ends the
  // entry, but the next tick, with 33 as the previous row, would not. A new pattern sets the
  // previous row to -1, so row 0 can be crossed too.
  return show.MusicOrder == show.SceneEndOrder && show.MusicRow >= show.SceneEndRow &&
         show.PrevMusicRow < show.SceneEndRow;
}

void SequencerEnterNext(ShowState& show, uint32_t now) {
  show.SceneStartMs = now;
  // The terminator is never left: once reached, the window is closing.
  if (show.TimelineIndex + 1 >= uint32_t(TimelineLength)) return;
  ++show.TimelineIndex;
  const TimelineEntry& next = Timeline[show.TimelineIndex];
  // Working copies: the end test reads these, not the table, so an entry's end can be changed
  // while it runs.
  show.SceneDurationMs = uint32_t(next.DurationMs);
  show.SceneEndRow = next.Row;
  show.SceneEndOrder = next.Order;
}

void SequencerTick() {
  Show.SceneElapsedMs = TimeGetTime() - Show.SceneStartMs;
  MusicSamplePosition();

  if (SequencerEntryEnded(Show)) {
    const uint32_t before = Show.TimelineIndex;
    SequencerEnterNext(Show, TimeGetTime());
    // The index stays put at the terminator, so comparing it makes the music stop and the close
    // message go out once, on arrival, and not again on later ticks.
    if (Show.TimelineIndex != before && !Timeline[Show.TimelineIndex].Scene) {
      MusicEnd();
      PostMessage(Show.MainWindow, WM_CLOSE, 0, 0);
    }
    return;
  }
  if (!Timeline[Show.TimelineIndex].Scene) return;  // the terminator draws nothing
  Timeline[Show.TimelineIndex].Scene();
  ++Show.FrameCount;
  PresentFrame();
}

uint32_t SequencerShowLengthMs() {
  ShowState show;
  // Ends are noticed only on multiples of TickMs: a 1000 ms scene lasts 67 ticks, 1005 ms.
  for (uint32_t now = 0;; now += TickMs) {
    show.SceneElapsedMs = now - show.SceneStartMs;
    if (SequencerEntryEnded(show)) {
      SequencerEnterNext(show, now);
      if (!Timeline[show.TimelineIndex].Scene) return now;
      continue;
    }
    // Stands in for the scene call that would end the step; with zero duration the next tick moves
    // on.
    if (show.SceneDurationMs == uint32_t(SelfEnding)) show.SceneDurationMs = 0;
  }
}
