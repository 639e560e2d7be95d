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

// Runs the show from the dialog to the end on `backend` (whose clock and faults the caller
// set), then releases everything the run left open. Returns the program's exit code.
int RunHeadlessShow(HeadlessBackend& backend, const HeadlessShowOptions& options = {});

// Puts the show's program-start state back (globals, queue, generator, sprite tables).
void ResetShowState();

// A stage for calling scenes one by one outside the sequencer: the display device, WorkBuffer
// and BackBuffer, and the archive of dataDir loaded as entry 0 loads it. False when the
// archive could not be read.
bool OpenSceneStage(const std::string& dataDir);
void CloseSceneStage();
