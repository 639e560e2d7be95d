// headless_show.h — runs the whole show without a screen on a virtual clock: for frame
// export, the contact sheet, tests and benchmarks.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/headless/headless.h"

struct HeadlessShowOptions {
  bool fullscreen = false;
  // Called after every presented frame; returning false ends the show there (as Escape would).
  std::function<bool(const Surface& frame)> onFrame;
};

// Exports run the show on a virtual clock that starts close to its wrap, so every export also
// goes through the wrap-around.
inline constexpr uint32_t ExportClockStart = 0xFFFF0000u;

// Runs the show (RunShow) from a fresh state through the dialog to the end on `backend`, whose
// clock and faults the caller set, with the null device on its clock as the sound and
// DataDirectory as the data folder. Show keeps where it ended. Returns the program's exit code.
int RunHeadlessShow(HeadlessBackend& backend, const HeadlessShowOptions& options = {});

// A stage for calling scenes one by one outside the sequencer, on `backend` (OpenShowPlatform):
// the display device, WorkBuffer and BackBuffer, Timeline as the script, and the archive of
// dataDir loaded as entry 0 loads it. False when the archive could not be read. EndShow closes it.
bool OpenSceneStage(PlatformBackend& backend, const std::string& dataDir);
// On such a stage: runs the set-up step of the act that timeline entry `entry` belongs to (the
// nearest self-ending entry before it), without starting the song.
void LoadActOf(int entry);
// On such a stage, with the act loaded: one frame of timed entry `entry` at t ms into it, the
// scene called as the sequencer calls it (entry, t and the entry's duration in Show).
void RunSceneFrame(int entry, uint32_t t);
