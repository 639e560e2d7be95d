// backend_table.h — the backends a program was built with, each with the wave device that
// plays its sound: the entry points pick one row here and never name a backend themselves.
// A new backend is one more row in backend_table.cpp, guarded by its build's definition.
#pragma once
#include <string>

#include "platform/backend.h"
#include "platform/wave.h"
#include "shell/show_run.h"

struct ShowBackend {
  const char* name;
  // Opens the backend for a show with these settings; null with the reason when it cannot
  // (no display to show anything on).
  PlatformBackend* (*create)(const ShowSettings& settings, std::string* reason);
  // Lets the backend go once EndShow has run.
  void (*destroy)(PlatformBackend* backend);
  // The wave device for its sound; silent, one that makes none with the same timing.
  WaveDevice* (*wave)(bool silent);
};

// The first backend this program was built with (the rows are in order of preference); null
// when it has none, as a build without SDL.
const ShowBackend* DefaultShowBackend();
