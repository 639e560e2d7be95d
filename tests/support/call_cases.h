// call_cases.h — a table row for the call-list tests: one scene call at a time t from a
// generator state, and the lines the recording stand-in must log for it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "scenes/scene.h"
#include "tests/support/calls_expect.h"
#include "tests/support/recording_render.h"
#include "tests/support/scene_harness.h"

struct CallCase {
  const char* what;
  int entry;
  uint32_t t;
  uint32_t seed;
  std::vector<std::string> calls;
};

inline void PrintTo(const CallCase& c, std::ostream* os) { *os << c.what; }

// Loads the act that `actEntry` belongs to, calls the case's scene once and compares the log.
inline void ExpectCalls(const CallCase& c, int actEntry) {
  SceneHarness harness;
  harness.LoadActOf(actEntry);
  Show.SceneRandomState = c.seed;
  RecordingClear();
  harness.Call(c.entry, c.t);
  EXPECT_EQ(RecordedCalls(), c.calls);
}
