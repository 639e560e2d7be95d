// scene_harness.h — runs single scene calls outside the sequencer: a headless display,
// WorkBuffer and BackBuffer, the generated archive, and chosen t, d and generator state.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "scenes/scene.h"
#include "shell/sequencer.h"

class SceneHarness {
 public:
  // Loads kwo.dat from the build directory (where the build generates it).
  SceneHarness();
  ~SceneHarness();
  SceneHarness(const SceneHarness&) = delete;
  SceneHarness& operator=(const SceneHarness&) = delete;

  // Calls the scene of timeline entry `entry` once, as the sequencer would, with t and d
  // (d defaults to the entry's DurationMs) and TimelineIndex = entry.
  void Call(int entry, uint32_t t);
  void Call(int entry, uint32_t t, uint32_t d);
  // Runs the set-up step of the act `entry` belongs to (the nearest self-ending entry at or
  // before it), so the act's pictures are loaded.
  void LoadActOf(int entry);

  uint32_t Pixel(const Surface* s, int x, int y) const;

  HeadlessBackend backend;
};

// The path of the generated archive in the build tree.
std::string GeneratedDataDir();
